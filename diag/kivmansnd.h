#pragma once
// tolvexManualSendDlg: the command entry dialog (template 1300). The technician types single script
// commands; each runs at once through the dialog's own Parser, and typed commands stay in the drop-down
// list for reuse. While a waiting command is unfinished, OK only lets it go on; once it has finished,
// OK sends the typed command at once.
//
// A line under the buttons says which node the dialog waits for, and with which command, while a
// command is on the bus (the pointer is busy meanwhile), and afterwards what became of the last one;
// the window grows so that a long one is read whole.
// One press of OK sends once: the second click of a double click is not a second OK. After a send the
// command field has the focus with the command selected, so the next one typed replaces it and one
// Return sends exactly what the field shows.

#include "platform/buslog/DLogger.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class Parser;
struct CommandOutcome;

class tolvexManualSendDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1300;
    static constexpr int kMaxCommandLength = 254;

    tolvexManualSendDlg(QWidget* parent, int comPort, buslog::DLogger* parentLogger);
    ~tolvexManualSendDlg() override;

    void SetupWindow();

    buslog::DLogger logger;
    QComboBox* comboBox;
    QPushButton* okButton;
    QLabel* busText; // the command on the bus, or what became of the last one
    int comPort;
    std::unique_ptr<Parser> parser;

public slots:
    void accept() override; // OK sends; only Abort closes

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBus();
    bool m_setUp = false;
    QString m_lastOutcome;
    int m_busTextHeight = 0; // the line's height while it is short
    int m_bottomMargin = 0;
    int m_baseHeight = 0; // the template's height
};
