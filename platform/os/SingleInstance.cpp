/*
 * Takes a non-blocking exclusive flock on the application's ".instance" lock file. Each name it
 * wins is remembered in a process-wide set guarded by a mutex, so repeated calls answer from the
 * set.
 */
#include "platform/os/SingleInstance.h"

#include "platform/os/MachinePaths.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

bool IsInstanceRunning(const QString& applicationName)
{
    static std::mutex guard;
    static QSet<QString> taken;
    std::lock_guard<std::mutex> lock(guard);
    if (taken.contains(applicationName))
        return true;
    const QString folder = LockDirectory();
    if (!EnsureDirectory(folder))
        return false;
    const QString path = QDir(folder).filePath(LockFileName(applicationName, QStringLiteral(".instance")));
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    // With LOCK_NB, a lock held by another process fails at once and counts as running, instead of
    // waiting for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    // The descriptor stays open on purpose: the lock lives as long as the process.
    taken.insert(applicationName);
    return false;
}

} // namespace os
