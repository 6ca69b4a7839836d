/*
 * Keeps a process-wide table from small integer handles to open descriptors, guarded by one mutex.
 * FileOpen adds an entry, FileRead and FileWrite look it up by handle, and FileClose removes it.
 * Reading buffers raw bytes per handle in pending and cuts lines out of them. The path functions
 * work through QFileInfo and QFile, not through handles.
 */
#include "platform/os/LineFile.h"

#include "platform/os/WriteAll.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

struct OpenFile {
    int fd = -1;
    FileMode mode = FileMode::Read;
    LineEnd lineEnd = LineEnd::CrLf;
    QByteArray pending; // bytes read but not yet handed out
    // Set once read returns 0. Later calls hand out what is left in pending, then answer
    // kFileReadEnd.
    bool atEnd = false;
};

std::mutex g_lineFileGuard;
std::map<int, OpenFile> g_files;
// Handles start at 1 and each open takes the next one, so a closed handle is not found again and
// answers -1 instead of reaching a later file.
int g_nextHandle = 1;

} // namespace

int FileOpen(const QString& path, FileMode mode, const FileOpenOptions& options)
{
    if (path.isEmpty())
        return -1;
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::Read:
        flags |= O_RDONLY;
        break;
    case FileMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    case FileMode::Replace:
        flags |= O_WRONLY | O_CREAT;
        break;
    }
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags, options.ownerOnly ? 0600 : 0644);
    if (fd < 0)
        return -1;
    // LOCK_NB makes a lock held elsewhere fail at once with -1 instead of waiting.
    if (options.lock && ::flock(fd, (mode == FileMode::Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // Replace truncates only once the lock is ours, so a locked file is never emptied under its holder.
    if (mode == FileMode::Replace && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_lineFileGuard);
    const int handle = g_nextHandle++;
    if (g_nextHandle <= 0)
        g_nextHandle = 1;
    OpenFile file;
    file.fd = fd;
    file.mode = mode;
    file.lineEnd = options.lineEnd;
    g_files.emplace(handle, std::move(file));
    return handle;
}

int FileRead(int handle, QString& line)
{
    std::lock_guard<std::mutex> lock(g_lineFileGuard);
    auto it = g_files.find(handle);
    if (it == g_files.end() || it->second.mode != FileMode::Read)
        return -1;
    OpenFile& f = it->second;
    for (;;) {
        const qsizetype newline = f.pending.indexOf('\n');
        // A line is ready when pending holds a newline, has reached kMaxLineLength bytes, or holds
        // an unterminated last line after the end of the file.
        if (newline >= 0 || f.pending.size() >= kMaxLineLength || (f.atEnd && !f.pending.isEmpty())) {
            qsizetype take = newline >= 0 ? newline : qMin<qsizetype>(f.pending.size(), kMaxLineLength);
            take = qMin<qsizetype>(take, kMaxLineLength);
            QByteArray bytes = f.pending.left(take);
            // The newline is dropped along with its line, while a piece cut at the length limit
            // leaves the rest for the next call. Example: pending "ab\r\ncd" gives take 3 and
            // bytes "ab\r", removes 4 bytes, and answers "ab" with length 2.
            f.pending.remove(0, newline >= 0 && take == newline ? take + 1 : take);
            if (bytes.endsWith('\r'))
                bytes.chop(1);
            line = QString::fromUtf8(bytes);
            // Counts UTF-16 units of the decoded line, not bytes. An empty line answers 0, which
            // stays distinct from kFileReadEnd.
            return static_cast<int>(line.size());
        }
        if (f.atEnd)
            return kFileReadEnd;
        char buffer[65536];
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            f.atEnd = true;
        else
            f.pending.append(buffer, n);
    }
}

int FileWrite(int handle, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_lineFileGuard);
    auto it = g_files.find(handle);
    if (it == g_files.end() || it->second.mode == FileMode::Read)
        return -1;
    QByteArray bytes = text.toUtf8();
    bytes += it->second.lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    // One write call per line: with O_APPEND the line lands whole even when other programs append too.
    if (!writeAll(it->second.fd, bytes.constData(), bytes.size()))
        return -1;
    return static_cast<int>(bytes.size());
}

int FileClose(int handle)
{
    std::lock_guard<std::mutex> lock(g_lineFileGuard);
    auto it = g_files.find(handle);
    if (it == g_files.end())
        return -1;
    const int rc = ::close(it->second.fd);
    g_files.erase(it);
    // The handle is forgotten even when close fails, so it cannot be closed twice.
    return rc == 0 ? 1 : -1;
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

qint64 FileLength(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return -1;
    return info.size();
}

bool FileCopy(const QString& source, const QString& target, bool replace)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    if (QFileInfo::exists(target)) {
        if (!replace)
            return false;
        // Copying a file onto itself would delete the source at the remove below, so the same
        // canonical file counts as copied.
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            return true;
        // QFile::copy does not overwrite, so an existing target is removed first.
        if (!QFile::remove(target))
            return false;
    }
    return QFile::copy(source, target);
}

bool FileDelete(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

} // namespace os
