#pragma once
// tolvexComPort: the COM port selection dialog (template 900). Eight radio buttons for ports 1 to 8 in
// one group; OK writes the chosen number into the caller's port number, Cancel leaves it. A number
// outside 2-8 shows Com 1.

#include <QDialog>

class QGroupBox;
class QRadioButton;

class tolvexComPort : public QDialog {
    Q_OBJECT
public:
    tolvexComPort(QWidget* parent, int* comPort);

    QRadioButton* Button(int port) const { return c[port - 1]; }

public slots:
    void accept() override;

private:
    QGroupBox* groupBox;
    QRadioButton* c[8];
    int* comPort;
};
