#include "platform/os/AppendFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// Appends on fd; `before` is the file's length before the record, or -1 when it could not be read.
bool append(int fd, const QByteArray& record, off_t& before)
{
    struct stat st = {};
    before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    if (before < 0)
        return false;
    if (record.isEmpty())
        return true;
    ssize_t written = 0;
    do {
        written = ::write(fd, record.constData(), size_t(record.size()));
    } while (written < 0 && errno == EINTR);
    // A second write for the rest could land behind another program's record: one write or none.
    const bool whole
        = written == record.size() && ::fstat(fd, &st) == 0 && st.st_size == before + record.size();
    if (!whole)
        (void)::ftruncate(fd, before);
    return whole;
}

} // namespace

int OpenForAppend(const QString& path, mode_t mode)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode);
}

bool AppendRecord(int fd, const QByteArray& record)
{
    off_t before = -1;
    return append(fd, record, before);
}

bool AppendRecord(int fd, const QByteArray& record, qint64 lengthBefore)
{
    ssize_t written = 0;
    do {
        written = ::write(fd, record.constData(), size_t(record.size()));
    } while (written < 0 && errno == EINTR);
    if (written == record.size())
        return true;
    (void)::ftruncate(fd, off_t(lengthBefore));
    return false;
}

bool AppendRecordToFile(const QString& path, const QByteArray& record, mode_t mode)
{
    const int fd = OpenForAppend(path, mode);
    if (fd < 0)
        return false;
    off_t before = -1;
    bool ok = append(fd, record, before);
    if (::close(fd) != 0 && ok) {
        (void)::truncate(QFile::encodeName(path).constData(), before);
        ok = false;
    }
    return ok;
}

} // namespace os
