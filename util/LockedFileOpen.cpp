#include "util/LockedFileOpen.h"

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
    const qint64 until = os::MonotonicMilliseconds() + retryForMs;
    unsigned pauseUs = 50;
    for (;;) {
        const int handle = os::FileOpen(path, mode, options);
        if (handle > 0)
            return handle;
        // A missing file or folder does not appear by waiting; only a lock goes away.
        if (!os::FileExists(path))
            return -1;
        if (os::MonotonicMilliseconds() >= until)
            return -1;
        QThread::usleep(pauseUs);
        pauseUs = qMin(pauseUs * 2, 2000u);
    }
}
