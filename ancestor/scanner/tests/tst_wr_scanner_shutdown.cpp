// The scanner shut-down window against a stand-in scanner window that closes a second after it is
// asked to: when it asks, how long it waits, and that the idle time-out leaves it open.
#include "ancestor/scanner/tests/ScannerTestSupport.h"

#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/wr_scanner_shutdown.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/object/DutyTimer.h"
#include "platform/object/Events.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>

namespace {

// Closes a second after its ue_close, as the scanner interface window does.
class StandInScannerWindow : public rt::Window {
    Q_OBJECT
public:
    // Counts every ue_close call, so a case can check whether the dialog asked the scanner to
    // close and how many times.
    int requests = 0;
    Q_INVOKABLE void ue_close()
    {
        ++requests;
        // The window stays open until the timer fires, so the dialog has to keep ticking for a
        // second before it sees the scanner gone.
        Timer(1.0);
    }
    void timer() override { rt::Close(this); }
};

class ScannerShutdown : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_sql_errors_off = true;
    }
    void TearDown() override
    {
        // These globals are shared by all cases and tests, so they are cleared to keep this test's
        // scanner window, in-use switch and SQL error setting from leaking out.
        g_scanner_window.clear();
        g_scanner_in_use.reset();
        g_sql_errors_off = std::nullopt;
        TempRegistryTest::TearDown();
    }
};

QString line(const char* script, const char* message)
{
    // The message fills %1 and the script fills %2, so line("timer", "Timer -  Post
    // ue_close_window") gives "2|Scanner Shutdown - Timer -  Post ue_close_window  >
    // wr_scanner_shutdown - timer".
    return QStringLiteral("2|Scanner Shutdown - %1  > wr_scanner_shutdown - %2")
        .arg(QString::fromLatin1(message), QString::fromLatin1(script));
}

} // namespace

TEST_F(ScannerShutdown, AsksTheScannerWindowToCloseAndWaitsAtMostThreeTicks)
{
    // Only the in-use case with a live scanner window expects a close request. There the scanner
    // closes after one tick. The others wait the full three ticks, or one tick when there is no
    // scanner window.
    const struct Case {
        const char* what;
        rt::Nullable<bool> inUse;
        bool scannerWindow;
        int requests;
        int ticks;
        bool scannerClosed;
    } cases[] = {
        { "in use", true, true, 1, 1, true },
        { "not in use", false, true, 0, 3, false },
        { "switch null", std::nullopt, true, 0, 3, false },
        { "no scanner window", true, false, 0, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ManualTimerClock clock;
        QPointer<StandInScannerWindow> scanner;
        if (c.scannerWindow) {
            scanner = new StandInScannerWindow;
            rt::Open(scanner);
        }
        g_scanner_window = scanner.data();
        g_scanner_in_use = c.inUse;
        // The log is shared across cases, so only the entries written after this point are
        // compared, through mid(before).
        const qsizetype before = logEntries(textLog()).size();
        int ticks = 0;
        bool stayedOnCancel = false;
        rt::ScriptedResponseWindows script { [&](rt::Window* w) {
            rt::trigger_event(w, "ue_cancel"); // the idle time-out
            // Checked straight after the cancel: the idle time-out must not close the shutdown
            // dialog.
            stayedOnCancel = !w->isClosed();
            auto* dialog = static_cast<wr_scanner_shutdown*>(w);
            // Each step moves the manual clock one second and runs posted events, capped at ten
            // seconds so a dialog that never closes cannot hang the loop.
            while (!w->isClosed() && clock.now() < 10000) {
                clock.advance(1000);
                rt::processPostedEvents();
            }
            ticks = dialog->ii_timer_ticks;
        } };
        EXPECT_EQ(rt::Open(new wr_scanner_shutdown), 1);
        EXPECT_TRUE(stayedOnCancel);
        EXPECT_EQ(ticks, c.ticks);
        QStringList expected { line("ue_after_open", "Attempt to shut scanner down") };
        if (c.requests)
            expected << line("ue_after_open", "Closing scanner window - w_scanner_interface.ue_close");
        expected << line("timer", "Timer -  Post ue_close_window")
                 << line("ue_close_window", "Close the shutdown window.");
        EXPECT_EQ(logEntries(textLog()).mid(before), expected);
        if (c.scannerWindow) {
            // The pointer may be null if closing deleted the window, and either null or closed
            // counts as closed.
            EXPECT_EQ(scanner.isNull() || scanner->isClosed(), c.scannerClosed);
            if (scanner) {
                EXPECT_EQ(scanner->requests, c.requests);
                // A window still alive is closed and deleted, so the next case starts with no
                // scanner window of its own.
                rt::Close(scanner);
                delete scanner.data();
            }
        }
    }
}

#include "tst_wr_scanner_shutdown.moc"
