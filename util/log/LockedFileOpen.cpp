#include "util/log/LockedFileOpen.h"

#include "platform/os/Clock.h"

#include <QThread>

int LockedFileOpen::lockBeside(const QString& path, int retryForMs)
{
    // Opening for append makes the lock file when it is missing.
    return open(lockPath(path), os::FileMode::Append, retryForMs);
}

int LockedFileOpen::open(const QString& path, os::FileMode mode, int retryForMs)
{
    os::FileOpenOptions options;
    options.lock = true;
    options.lineEnd = os::LineEnd::CrLf;
    int handle = -1;
    retry([&] { return (handle = os::FileOpen(path, mode, options)) > 0; },
        [&] { return os::FileExists(path); }, retryForMs);
    return handle;
}

bool LockedFileOpen::retry(
    const std::function<bool()>& attempt, const std::function<bool()>& stillWorthWaiting, int retryForMs)
{
    // Mostly the first attempt succeeds: the clock is read only once there is something to wait for.
    if (attempt())
        return true;
    const qint64 until = os::MonotonicMilliseconds() + retryForMs;
    unsigned pauseUs = 50;
    for (;;) {
        if (!stillWorthWaiting() || os::MonotonicMilliseconds() >= until)
            return false;
        QThread::usleep(pauseUs);
        pauseUs = qMin(pauseUs * 2, 2000u);
        if (attempt())
            return true;
    }
}
