#pragma once
// Helpers of the script tests: a parent window that counts WM_END_TEST, an event-loop spin, and a
// shorter pause between a register monitor's walks for as long as it lives.

#include "diag/monitor.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class EndTestParent : public QDialog {
    Q_OBJECT
public:
    Q_INVOKABLE int EndTestMessage()
    {
        ++endTests;
        return 1;
    }
    int endTests = 0;
};

// Runs the event loop until pred holds or ms have passed; answers pred. The default wait is long: it
// ends as soon as pred holds, and a loaded machine may take seconds for what a quiet one does at once.
inline bool settle(const std::function<bool()>& pred, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// A register monitor's walk of a simulated sense node (3a...): its four counts, then its 12 static general,
// 8 static specific, 6 dynamic general and 4 dynamic specific registers.
constexpr int kSenseNodeWalk = 4 + 12 + 8 + 6 + 4;

class ScopedMonitorRefresh {
public:
    explicit ScopedMonitorRefresh(int ms) { MonitorDialog::SetRefreshInterval(ms); }
    ~ScopedMonitorRefresh() { MonitorDialog::SetRefreshInterval(m_saved); }
    ScopedMonitorRefresh(const ScopedMonitorRefresh&) = delete;
    ScopedMonitorRefresh& operator=(const ScopedMonitorRefresh&) = delete;

private:
    int m_saved = MonitorDialog::RefreshInterval();
};
