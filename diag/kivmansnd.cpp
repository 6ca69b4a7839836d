#include "diag/kivmansnd.h"

#include "diag/dlu.h"
#include "diag/parse.h"
#include "platform/object/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

tolvexManualSendDlg::tolvexManualSendDlg(QWidget* parent, int port, buslog::DLogger* parentLogger)
    : QDialog(parent)
    , logger(6, "tolvex::manSendDlg", parentLogger)
    , comPort(port)
{
    setWindowTitle("Command Entry");
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 180, 54).size());
    auto* label = new QLabel("Type in the command you wish to send.", this);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(dlu(this, 16, 6, 147, 8));
    comboBox = new QComboBox(this);
    comboBox->setEditable(true);
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    // The line sent is the text typed: an editable combo box would complete it from its own list, and
    // "pulse" would go out as an earlier "pulse 16000101 1".
    comboBox->setCompleter(nullptr);
    comboBox->setGeometry(dlu(this, 6, 18, 168, 12));
    comboBox->lineEdit()->setMaxLength(kMaxCommandLength);
    auto* ok = new QPushButton("&OK", this);
    ok->setGeometry(dlu(this, 32, 36, 50, 14));
    ok->setDefault(true);
    auto* abort = new QPushButton("&Abort", this);
    abort->setGeometry(dlu(this, 98, 36, 50, 14));
    connect(ok, &QPushButton::clicked, this, &tolvexManualSendDlg::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
}

tolvexManualSendDlg::~tolvexManualSendDlg()
{
    parser.reset();
}

void tolvexManualSendDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_setUp) {
        m_setUp = true;
        SetupWindow();
    }
}

void tolvexManualSendDlg::SetupWindow()
{
    try {
        parser = std::make_unique<Parser>(this, &logger, comPort, nullptr);
    } catch (const std::exception& e) {
        rt::MessageBox("Fatal Error (xmsg)", QString::fromLatin1(e.what()), rt::Icon::StopSign);
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    comboBox->setFocus();
}

void tolvexManualSendDlg::accept()
{
    if (!parser)
        return;
    if (!parser->ReadyForMore()) {
        parser->Parse(std::string());
        return;
    }
    const QString text = comboBox->currentText().left(kMaxCommandLength);
    if (text.isEmpty())
        return;
    const std::string line = text.toLatin1().toStdString();
    logger.EmitToStatusLog("message", line);
    parser->Parse(line);
    comboBox->addItem(text);
    comboBox->setEditText(text);
    comboBox->setFocus();
}
