#include "platform/os/AtomicFile.h"

#include "platform/os/WriteAll.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

std::atomic<void (*)(ReplaceStep)> g_hook { nullptr };

void reach(ReplaceStep step)
{
    if (auto hook = g_hook.load())
        hook(step);
}

bool failed(QString* error, const QString& what, const QByteArray& path)
{
    if (error)
        *error = QStringLiteral("%1 %2: %3")
                     .arg(what, QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Opens the temporary file beside target; fills temp with its name. O_EXCL never follows a link.
int createTemporary(const QByteArray& target, const ReplaceOptions& options, QByteArray& temp)
{
    if (options.callerHoldsLock) {
        temp = target + ".tmp";
        ::unlink(temp.constData()); // left by a writer that died; the caller's lock keeps the others out
        return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    temp = target + ".tmp.XXXXXX";
    return ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
}

// Makes a change to the folder's entries durable. Its result cannot undo the change it follows, so
// it is not reported.
void flushFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool ReplaceFile(const QString& path, const QByteArray& bytes, const ReplaceOptions& options, QString* error)
{
    const QByteArray native = QFile::encodeName(path);
    mode_t mode = 0600;
    struct stat current = {};
    if (::stat(native.constData(), &current) == 0)
        mode = current.st_mode & 07777;

    QByteArray temp;
    const int fd = createTemporary(native, options, temp);
    if (fd < 0)
        return failed(error, QStringLiteral("cannot create"), temp);
    const qsizetype half = bytes.size() / 2;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.constData(), half);
    if (ok)
        reach(ReplaceStep::HalfWritten);
    ok = ok && writeAll(fd, bytes.constData() + half, bytes.size() - half) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        failed(error, QStringLiteral("cannot write"), temp);
        ::unlink(temp.constData());
        return false;
    }
    reach(ReplaceStep::Written);
    if (::rename(temp.constData(), native.constData()) != 0) {
        failed(error, QStringLiteral("cannot replace"), native);
        ::unlink(temp.constData());
        return false;
    }
    reach(ReplaceStep::Renamed);
    flushFolderOf(path);
    return true;
}

bool RenameFileDurably(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    flushFolderOf(to);
    return true;
}

bool RenameFileIfAbsent(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    bool moved
        = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0;
    if (!moved && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the exclusive rename: a hard link, which fails on an existing name too.
        moved = ::link(source.constData(), target.constData()) == 0;
        if (moved) {
            ::unlink(source.constData());
        } else if (errno == EPERM || errno == EOPNOTSUPP) {
            // Nor hard links: the test and the rename are two steps there.
            struct stat st = {};
            if (::lstat(target.constData(), &st) == 0) {
                errno = EEXIST;
                return false;
            }
            moved = ::rename(source.constData(), target.constData()) == 0;
        }
    }
    if (!moved)
        return false;
    flushFolderOf(to);
    return true;
}

bool DeleteFileDurably(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return false;
    flushFolderOf(path);
    return true;
}

void SetReplaceHookForTesting(void (*hook)(ReplaceStep))
{
    g_hook = hook;
}

} // namespace os
