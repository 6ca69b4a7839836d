/*
 * Polls a yes-or-no question until it answers yes or a time limit passes. The clock and the pause
 * are injected; the default constructor supplies the monotonic clock and a pause that spins a
 * local event loop for the given milliseconds.
 */
#include "util/registry/ImportWait.h"

#include "platform/os/Clock.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace {

void pauseRunningEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

ImportWait::ImportWait()
    : ImportWait(&os::MonotonicMilliseconds, &pauseRunningEvents)
{
}

ImportWait::ImportWait(Clock clock, Pause pause)
    : m_clock(std::move(clock))
    , m_pause(std::move(pause))
{
}

bool ImportWait::run(const std::function<bool()>& confirmed) const
{
    if (confirmed())
        return true;
    // The deadline counts from the first question: with the clock at 0 it is 10000, and polling
    // stops at the first reading above 10000 after a pause and a final question.
    const qint64 deadline = m_clock() + kLimitMs;
    for (;;) {
        m_pause(kPollMs);
        if (confirmed())
            return true;
        if (m_clock() > deadline)
            return false;
    }
}
