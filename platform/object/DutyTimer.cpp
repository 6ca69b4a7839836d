/*
 * Calls a callback at a fixed interval, either through a QTimer or, while a ManualTimerClock is
 * active, on that clock's simulated time. Clocks nest: a new clock becomes the active one, and its
 * destructor restores the one before it. A timer started under a clock records when it is next due
 * and enrols with the clock. advance then keeps firing whichever active timer is due earliest and
 * schedules it one interval later.
 */
#include "platform/object/DutyTimer.h"

#include <cmath>

namespace rt {

namespace {
ManualTimerClock* g_clock = nullptr;
}

DutyTimer::DutyTimer(QObject* owner, std::function<void()> onTick)
    : QObject(owner)
    , m_onTick(std::move(onTick))
{
    connect(&m_timer, &QTimer::timeout, this, &DutyTimer::tick);
}

DutyTimer::~DutyTimer() = default;

void DutyTimer::start(int milliseconds)
{
    // Stopping first drops both the running QTimer and any earlier binding to a manual clock.
    stop();
    if (milliseconds <= 0)
        return;
    m_interval = milliseconds;
    if (ManualTimerClock* clock = ManualTimerClock::active()) {
        m_clock = clock;
        m_due = clock->now() + milliseconds;
        clock->enrol(this);
        return;
    }
    m_timer.start(milliseconds);
}

void DutyTimer::startSeconds(double seconds)
{
    // Whole milliseconds, rounded; a positive interval below 1 ms still runs (1 ms).
    if (!(seconds > 0.0)) {
        stop();
        return;
    }
    // For example, 0.0004 s rounds to 0 ms and is raised to 1 ms.
    start(std::max(1, static_cast<int>(std::lround(seconds * 1000.0))));
}

void DutyTimer::stop()
{
    m_timer.stop();
    m_interval = 0;
    // The timer stays enrolled with the clock, but advance skips it because it is inactive and no
    // longer bound to that clock.
    m_clock = nullptr;
}

void DutyTimer::tick()
{
    if (m_onTick)
        m_onTick();
}

ManualTimerClock::ManualTimerClock()
    : m_previous(g_clock)
{
    g_clock = this;
}

ManualTimerClock::~ManualTimerClock()
{
    g_clock = m_previous;
}

ManualTimerClock* ManualTimerClock::active()
{
    return g_clock;
}

void ManualTimerClock::enrol(DutyTimer* timer)
{
    // Enrolling again moves the timer to the end of the list, so a restarted timer loses ties
    // against timers started before it.
    m_timers.removeAll(QPointer<DutyTimer>(timer));
    m_timers.append(timer);
}

void ManualTimerClock::advance(int milliseconds)
{
    const qint64 target = m_now + std::max(0, milliseconds);
    for (;;) {
        DutyTimer* next = nullptr;
        for (const QPointer<DutyTimer>& timer : std::as_const(m_timers)) {
            // The strict less-than keeps the timer that was enrolled earlier when due times are
            // equal.
            if (timer && timer->isActive() && timer->m_clock == this && timer->m_due <= target
                && (!next || timer->m_due < next->m_due))
                next = timer;
        }
        if (!next)
            break;
        m_now = next->m_due;
        // The next due time is set before the tick, so a callback that stops or restarts the timer
        // has the last word. For example, with an interval of 100 first due at 100, advance(250)
        // fires at 100 and 200.
        next->m_due += next->m_interval;
        QPointer<DutyTimer> guard(next);
        next->tick();
        Q_UNUSED(guard);
    }
    // The clock ends at the target even when no tick fell due.
    m_now = target;
}

} // namespace rt
