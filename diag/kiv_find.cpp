/*
 * Runs the node search dialog. The constructor opens COM<port> at 4800 baud, 8 data bits and no
 * parity, wires the search's callbacks to this window and queues StartSearch. StartSearch runs the
 * whole search on the GUI thread. For each address range it calls TryOnce, which sends a range
 * ping and waits for the reply while pumping events, so Abort and the close box still reach
 * abortFlag. Report sets the status, caption and log line from how the search ended, and RunTest
 * hands the selected address back to the caller.
 */
#include "diag/kiv_find.h"

#include "diag/dlu.h"
#include "platform/kivwin/KivWire.h"
#include "platform/object/MessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <cstring>

namespace {

QString hex8(std::uint32_t a)
{
    return QString::asprintf("%08x", a);
}

} // namespace

tolvexFindDlg::tolvexFindDlg(QWidget* parent, int port, char* address, int addressSize)
    : QDialog(parent)
    , logger(8, "tolvex::findNodes")
    , comPort(port)
    , selectedAddress(address)
    , selectedAddressSize(addressSize)
{
    // The caller's buffer starts empty, so leaving without Run Test returns an empty string.
    if (selectedAddress && selectedAddressSize > 0)
        std::memset(selectedAddress, 0, std::size_t(selectedAddressSize));
    setWindowTitle(kSearching);
    useTemplateFont(this);
    setFixedSize(dlu(this, 0, 0, 146, 223).size());
    auto* label = new QLabel("Found Nodes", this);
    label->setGeometry(dlu(this, 10, 3, 60, 8));
    nodesBox = new QListWidget(this);
    nodesBox->setGeometry(dlu(this, 10, 15, 126, 156));
    nodesBox->setSortingEnabled(true);
    rangeCtrl = new QLabel("Searching range:", this);
    rangeCtrl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Room for three lines: how the search ended, and the answers that could not be read.
    rangeCtrl->setGeometry(dlu(this, 2, 174, 141, 25));
    rangeCtrl->setWordWrap(true);
    abortButton = new QPushButton("&OK", this);
    abortButton->setGeometry(dlu(this, 15, 200, 50, 18));
    abortButton->setDefault(true);
    runButton = new QPushButton("&Run Test", this);
    runButton->setGeometry(dlu(this, 83, 200, 48, 17));
    connect(abortButton, &QPushButton::clicked, this, &tolvexFindDlg::AbortOrClose);
    connect(runButton, &QPushButton::clicked, this, &tolvexFindDlg::RunTest);
    connect(nodesBox, &QListWidget::itemSelectionChanged, this, &tolvexFindDlg::SelectionChanged);
    // The dialog is sized for the longest caption it may show later, not just the first.
    fitCaption(this, { kCaptionDone, kCaptionAborted, kCaptionStopped });

    // In the middle of the parent (or the screen), kept inside the screen.
    QRect area = parent
        ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size())
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
    if (area.isValid()) {
        QPoint topLeft = area.center() - QPoint(width() / 2, height() / 2);
        if (QGuiApplication::primaryScreen()) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // Clamps the centred position to the primary screen: with a screen 0-1919 wide and a
            // 300-pixel dialog, x stays between 0 and 1619.
            topLeft.setX(std::max(screen.left(), std::min(topLeft.x(), screen.right() - width())));
            topLeft.setY(std::max(screen.top(), std::min(topLeft.y(), screen.bottom() - height())));
        }
        move(topLeft);
    }

    abortButton->setText("Abort");
    runButton->setEnabled(false);
    const QByteArray name = "COM" + QByteArray::number(comPort);
    serial_port = std::make_unique<TCommPort>(name.constData());
    // The result is not checked here; StartSearch and Report test IsComPortValid instead.
    serial_port->InitPort(4800, "OFF", 8);
    fletch.reset();
    bytes_received = 0;

    search.abortFlag = &abortFlag;
    search.tryRange = [this](std::uint32_t low, std::uint32_t high) { return TryOnce(low, high); };
    search.addNode = [this](std::uint32_t a) { AddNode(a); };
    search.showRange = [this](std::uint32_t low, std::uint32_t high) {
        rangeCtrl->setText(QString::asprintf("Searching range: %x to %x", low, high));
    };
    // Queued so the constructor returns and the window can appear before the search starts, since
    // the search blocks until it ends.
    QMetaObject::invokeMethod(this, "StartSearch", Qt::QueuedConnection);
}

tolvexFindDlg::~tolvexFindDlg() = default;

void tolvexFindDlg::StartSearch()
{
    // The search runs at most once per dialog.
    if (searched)
        return;
    searched = true;
    workingFlag = true;
    abortFlag = false;
    QElapsedTimer clock;
    clock.start();
    // Without an open port nothing could be sent: there is nothing to search.
    if (serial_port->IsComPortValid())
        search.find(0, 0xFFFFFFFFu);
    workingFlag = false;
    Report(clock.elapsed());
    abortButton->setEnabled(true);
    abortButton->setText("Close");
    abortButton->setFocus();
    runButton->setEnabled(!nodesBox->selectedItems().isEmpty());
    // closeEvent sets this flag when the close box is used during the search.
    if (closeWhenStopped)
        done(QDialog::Rejected);
}

void tolvexFindDlg::Report(qint64 elapsedMs)
{
    struct Ending {
        const char* status; // in the window, under the list
        const char* caption;
        const char* how; // in the log
        bool finished; // every address was searched
    };
    static const Ending kDone { "Done.", kCaptionDone, "", true };
    static const Ending kAborted { "Aborted.", kCaptionAborted, " aborted", false };
    static const Ending kNoPort { "Stopped: the port did not open.", kCaptionStopped,
        " could not start: the port did not open", false };
    static const Ending kDead { "Stopped: no answer on the line.", kCaptionStopped,
        " stopped: no answer on the line any more", false };
    static const Ending kPortFailed { "Stopped: the port failed.", kCaptionStopped,
        " stopped: the port failed", false };
    const bool opened = serial_port->IsComPortValid();
    // The endings are checked in order: a port that never opened outranks the line state, and a
    // dead or failed line outranks an abort that came at the same time.
    const Ending& end = !opened                       ? kNoPort
        : search.line == NodeSearch::Line::Dead       ? kDead
        : search.line == NodeSearch::Line::PortFailed ? kPortFailed
        : abortFlag                                   ? kAborted
                                                      : kDone;
    // Answers that came but could not be read: the list may be short of nodes that are there.
    QString unreadable;
    if (search.unreadable > 0)
        unreadable = QString("%1 %2 could not be read: noise on the line or a wrong speed?")
                         .arg(search.unreadable)
                         .arg(search.unreadable == 1 ? "answer" : "answers");
    // Example: "Aborted. 2 answers could not be read: noise on the line or a wrong speed?" when
    // two replies were unreadable.
    rangeCtrl->setText(unreadable.isEmpty() ? QString(end.status) : end.status + (" " + unreadable));
    setWindowTitle(end.caption);

    QStringList nodes;
    for (int i = 0; i < nodesBox->count(); ++i)
        nodes << nodesBox->item(i)->text();
    QString text
        = QString("Node search on COM%1%2: %3 node(s) found").arg(comPort).arg(end.how).arg(nodes.size());
    if (!nodes.isEmpty())
        text += " (" + nodes.join(' ') + ")";
    // No range is named when the port never opened, since nothing was sent.
    if (opened)
        text += ", addresses 00000000 to " + hex8(search.searchedTo(end.finished)) + " searched";
    text += QString(" in %1 s.").arg(double(elapsedMs) / 1000.0, 0, 'f', 1);
    if (!unreadable.isEmpty())
        text += " " + unreadable;
    // The three stopped endings, or any unreadable answers, are logged as errors; Done and Aborted
    // alone are logged as messages.
    const bool stopped = &end != &kDone && &end != &kAborted;
    logger.EmitToStatusLog(stopped || !unreadable.isEmpty() ? "error" : "message", text.toStdString());
}

TryResult tolvexFindDlg::TryOnce(std::uint32_t low, std::uint32_t high)
{
    const std::vector<std::uint8_t> ping = kivwin::wire::EncodePing(low, high);
    // Each try fills the reply buffer from its start.
    bytes_received = 0;
    if (!serial_port->WriteData(ping.data(), int(ping.size())) || serial_port->LineLost())
        return TryResult::PortFailed;
    QElapsedTimer clock;
    clock.start();
    int noise = 0; // bytes of this try that could not be read as a reply
    for (;;) {
        // Pumping events here lets a click on Abort or the close box set abortFlag during the
        // wait.
        QCoreApplication::processEvents();
        if (abortFlag)
            return TryResult::Aborted;
        // Reads only as much as the buffer has room for; the rest stays in the ring.
        bytes_received
            += serial_port->GetChars(response_buffer + bytes_received, kResponseBufferSize - bytes_received);
        switch (TakePingReply(ping.data(), response_buffer, bytes_received, &noise)) {
        case kivwin::wire::PingAnswer::Positive:
            return TryResult::Positive;
        case kivwin::wire::PingAnswer::Negative:
            return TryResult::Negative;
        case kivwin::wire::PingAnswer::Pending:
            break;
        }
        // A reply's worth of bytes came that no reply could be read from: try again at once.
        if (noise >= int(kivwin::wire::kPingReplySize))
            return TryResult::Unreadable;
        // Once the reply window is over, a lost line counts as a port failure; otherwise stray
        // bytes make the try Unreadable and silence makes it TimedOut.
        if (clock.elapsed() > kReplyWindowMs) {
            if (serial_port->LineLost())
                return TryResult::PortFailed;
            return noise > 0 ? TryResult::Unreadable : TryResult::TimedOut;
        }
        // Sleeping briefly only when nothing is waiting keeps the loop from spinning.
        if (!serial_port->DataInQueue())
            QThread::usleep(200);
    }
}

void tolvexFindDlg::AddNode(std::uint32_t address)
{
    nodesBox->addItem(hex8(address));
}

void tolvexFindDlg::SelectionChanged()
{
    if (!workingFlag)
        runButton->setEnabled(!nodesBox->selectedItems().isEmpty());
}

void tolvexFindDlg::AbortOrClose()
{
    // During the search the click only raises abortFlag; TryOnce sees it on its next round, and
    // StartSearch then finishes and reports.
    if (workingFlag) {
        abortButton->setEnabled(false);
        abortButton->setText("Aborting...");
        abortFlag = true;
        return;
    }
    // Queued, so the dialog closes after this click handler has returned.
    QMetaObject::invokeMethod(this, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Rejected));
}

void tolvexFindDlg::reject()
{
    // Escape during the search aborts the search rather than closing the window.
    if (workingFlag) {
        AbortOrClose();
        return;
    }
    QDialog::reject();
}

void tolvexFindDlg::closeEvent(QCloseEvent* event)
{
    // The close box during the search aborts it, and the window closes once the search has stopped.
    if (workingFlag) {
        event->ignore();
        closeWhenStopped = true;
        AbortOrClose();
        return;
    }
    QDialog::closeEvent(event);
}

void tolvexFindDlg::RunTest()
{
    if (workingFlag)
        return;
    const auto selected = nodesBox->selectedItems();
    if (selected.isEmpty()) {
        rt::MessageBox("Error", "No address is selected", rt::Icon::StopSign);
        return;
    }
    const QByteArray text = selected.first()->text().toLatin1();
    // An item text shorter than two characters is refused.
    if (text.size() < 2) {
        rt::MessageBox("Error", "Error getting the address.", rt::Icon::None);
        return;
    }
    if (selectedAddress && selectedAddressSize > 0) {
        // The address is cut to fit with its terminator: an 8-character address in a 5-byte buffer
        // keeps 4 characters.
        const int n = std::min<int>(int(text.size()), selectedAddressSize - 1);
        std::memcpy(selectedAddress, text.constData(), std::size_t(n));
        selectedAddress[n] = '\0';
    }
    accept();
}
