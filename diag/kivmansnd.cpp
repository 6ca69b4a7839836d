#include "diag/kivmansnd.h"

#include "diag/dlu.h"
#include "diag/parse.h"
#include "platform/object/MessageBox.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>

#include <algorithm>
#include <exception>

tolvexManualSendDlg::tolvexManualSendDlg(QWidget* parent, int port, buslog::DLogger* parentLogger)
    : QDialog(parent)
    , logger(6, "tolvex::manSendDlg", parentLogger)
    , comPort(port)
{
    setWindowTitle("Command Entry");
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 180, 72).size());
    m_baseHeight = height();
    m_bottomMargin = dlu(this, 0, 0, 0, 2).height();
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
    okButton = new QPushButton("&OK", this);
    okButton->setGeometry(dlu(this, 32, 36, 50, 14));
    okButton->setDefault(true);
    // A click on OK leaves the focus in the command field: on the button, the next Space typed would
    // press it and send the last command again.
    okButton->setFocusPolicy(Qt::TabFocus);
    okButton->installEventFilter(this);
    auto* abort = new QPushButton("&Abort", this);
    abort->setGeometry(dlu(this, 98, 36, 50, 14));
    busText = new QLabel(this);
    busText->setGeometry(dlu(this, 6, 53, 168, 17));
    busText->setWordWrap(true);
    busText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_busTextHeight = busText->height();
    connect(okButton, &QPushButton::clicked, this, &tolvexManualSendDlg::accept);
    connect(abort, &QPushButton::clicked, this, &QDialog::reject);
}

bool tolvexManualSendDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A double click is one press of the button: the window system reports its second press as the
    // double click, which a button would take as one more press.
    if (watched == okButton && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QDialog::eventFilter(watched, event);
}

void tolvexManualSendDlg::ShowBus()
{
    if (const SentLines::Line* onBus = parser ? parser->OnTheBus() : nullptr) {
        busText->setText(QString("Waiting for node %1: %2")
                             .arg(QString::asprintf("%08x", onBus->address),
                                 QString::fromLatin1(onBus->line.data(), qsizetype(onBus->line.size()))));
        setCursor(Qt::BusyCursor);
    } else {
        busText->setText(m_lastOutcome);
        unsetCursor();
    }
    // The window grows with a long line (a refusal's reason), so that all of it can be read.
    const int height = std::max(m_busTextHeight, busText->heightForWidth(busText->width()));
    busText->resize(busText->width(), height);
    setFixedHeight(std::max(m_baseHeight, busText->y() + height + m_bottomMargin));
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
        parser->onOutcome = [this](const CommandOutcome& outcome) {
            m_lastOutcome = outcome.Describe();
            ShowBus();
            return false; // the layers' boxes tell of failures
        };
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
    // A command that waits is polled first. While it still waits the typed text is not read; once it
    // has ended, this same press sends what the field shows (not only the news that the wait is over).
    if (!parser->ReadyForMore()) {
        parser->Parse(std::string());
        if (!parser->ReadyForMore())
            return;
    }
    const QString text = comboBox->currentText().left(kMaxCommandLength);
    if (text.isEmpty())
        return;
    const std::string line = text.toLatin1().toStdString();
    logger.EmitToStatusLog("message", line);
    m_lastOutcome.clear();
    parser->Parse(line);
    ShowBus();
    comboBox->addItem(text);
    comboBox->setEditText(text);
    // The command stays, selected: typing replaces it, and is never appended to it.
    comboBox->setFocus();
    comboBox->lineEdit()->selectAll();
}
