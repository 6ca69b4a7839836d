/*
 * Runs the shutdown as a chain of events: open() posts ue_after_open, which asks the scanner
 * window to close and starts the timer, and timer() posts ue_close_window once the wait is over.
 */
#include "ancestor/scanner/wr_scanner_shutdown.h"

#include "ancestor/scanner/scanner_globals.h"
#include "util/log/f_log.h"

#include "platform/object/Events.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

namespace {

void shutdownLog(const char* script, const QString& message)
{
    f_log(QStringLiteral("2"), QStringLiteral("Scanner Shutdown"), QStringLiteral("wr_scanner_shutdown"),
        QString::fromLatin1(script), QString(), message);
}

bool scannerWindowOpen()
{
    // A null pointer counts as a closed window, so if no scanner window exists, the wait ends at
    // the first tick.
    return g_scanner_window && !g_scanner_window->isClosed();
}

} // namespace

wr_scanner_shutdown::wr_scanner_shutdown(QWidget* parent)
    : w_resp_anc(parent)
    , sle_message(new rt::SingleLineEdit(this, QStringLiteral("sle_message")))
{
    SetTitle(QStringLiteral("Scanner Shutdown"));
    SetTitleBar(false);
    rt::Window::Resize(320, 60);
    sle_message->setGeometry(16, 18, 288, 24);
    sle_message->setText(QStringLiteral("Shutting down the barcode scanner..."));
    sle_message->setReadOnly(true);
}

void wr_scanner_shutdown::open()
{
    w_resp_anc::open();
    ue_init();
    // Posted rather than called, so ue_after_open runs only after open() has returned to the event
    // loop.
    rt::post_event(this, "ue_after_open");
}

void wr_scanner_shutdown::ue_after_open()
{
    w_resp_anc::ue_after_open();
    shutdownLog("ue_after_open", QStringLiteral("Attempt to shut scanner down"));
    // An unset in-use flag counts as false: no close is requested, but the timer below still
    // starts.
    if (g_scanner_in_use.value_or(false) && scannerWindowOpen()) {
        shutdownLog("ue_after_open", QStringLiteral("Closing scanner window - w_scanner_interface.ue_close"));
        rt::triggerEventArgs(g_scanner_window.data(), "ue_close", {});
    }
    Timer(kTickSeconds);
}

void wr_scanner_shutdown::timer()
{
    // The count rises before the test, so the third tick ends the wait even if the scanner window
    // is still open: at most 3 × 2 = 6 seconds.
    ++ii_timer_ticks;
    if (scannerWindowOpen() && ii_timer_ticks < kLastTick)
        return;
    shutdownLog("timer", QStringLiteral("Timer -  Post ue_close_window"));
    Timer(0);
    rt::post_event(this, "ue_close_window");
}

void wr_scanner_shutdown::ue_close_window()
{
    shutdownLog("ue_close_window", QStringLiteral("Close the shutdown window."));
    rt::Close(this);
}
