#pragma once
// A timer for one timed duty. Every duty that runs on a clock owns its own DutyTimer (the
// sheet's auto refresh, the scanner window's delivery, a descendant's own timer), so setting
// one never replaces or stops another's. Starting it again replaces the interval; an interval
// of 0 stops it. Ticks arrive on the GUI thread.
//
// ManualTimerClock is the test seam: while one exists, timers started do not use the real
// clock; advance(ms) fires every tick that falls due, in time order.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace rt {

class ManualTimerClock;

class DutyTimer : public QObject {
    Q_OBJECT
public:
    DutyTimer(QObject* owner, std::function<void()> onTick);
    ~DutyTimer() override;

    // Milliseconds; 0 or less stops the timer.
    void start(int milliseconds);
    // The original's Timer(seconds): fractions allowed, 0 stops.
    void startSeconds(double seconds);
    void stop();
    bool isActive() const { return m_interval > 0; }
    int interval() const { return m_interval; }

private:
    friend class ManualTimerClock;
    void tick();

    std::function<void()> m_onTick;
    QTimer m_timer;
    int m_interval = 0;
    qint64 m_due = 0; // on the manual clock
    QPointer<ManualTimerClock> m_clock;
};

class ManualTimerClock : public QObject {
    Q_OBJECT
public:
    ManualTimerClock();
    ~ManualTimerClock() override;

    static ManualTimerClock* active();
    qint64 now() const { return m_now; }
    // Moves the clock on, firing each due tick in time order (equal times: start order).
    void advance(int milliseconds);

private:
    friend class DutyTimer;
    void enrol(DutyTimer* timer);

    qint64 m_now = 0;
    QList<QPointer<DutyTimer>> m_timers;
    ManualTimerClock* m_previous;
};

} // namespace rt
