#pragma once
// tolvexManualSendDlg: the command entry dialog (template 1300). The technician types single script
// commands; each runs at once through the dialog's own Parser, and typed commands stay in the drop-down
// list for reuse. While a waiting command is unfinished, OK only lets it go on.

#include "platform/buslog/DLogger.h"

#include <QDialog>

#include <memory>

class QComboBox;
class Parser;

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
    int comPort;
    std::unique_ptr<Parser> parser;

public slots:
    void accept() override; // OK sends; only Abort closes

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_setUp = false;
};
