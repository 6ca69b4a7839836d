#include "util/log/SharedTextLog.h"

#include "util/log/LockedFileOpen.h"
#include "util/log/TextLogRotation.h"

#include "platform/core/Latin1.h"
#include "platform/os/AppendFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/LineFile.h"

#include <QFile>

#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One file kept open by name, with the identity it had when opened.
struct HeldFile {
    QByteArray path;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;

    bool isOpen() const { return fd >= 0; }
    bool sameAs(const struct stat& st) const { return isOpen() && st.st_dev == dev && st.st_ino == ino; }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    bool open(const QByteArray& name)
    {
        close();
        path = name;
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        struct stat st { };
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            close();
            return false;
        }
        dev = st.st_dev;
        ino = st.st_ino;
        return true;
    }
};

std::mutex g_sharedLogGuard; // the held files are one per process, whichever thread logs
HeldFile g_lock;
HeldFile g_log;

// The names of the log and its lock file for the folder and file name of the last line, so a line
// does not build and encode them again.
struct Names {
    QString appPath;
    QString logFile;
    QString log;
    QByteArray logName;
    QByteArray lockName;
    bool known = false;
};
Names g_names;

const Names& namesFor(const QString& appPath, const QString& logFile)
{
    if (!g_names.known || g_names.appPath != appPath || g_names.logFile != logFile) {
        g_names.appPath = appPath;
        g_names.logFile = logFile;
        g_names.log = TextLogRotation::logPath(appPath, logFile);
        g_names.logName = QFile::encodeName(g_names.log);
        g_names.lockName = QFile::encodeName(LockedFileOpen::lockPath(g_names.log));
        g_names.known = true;
    }
    return g_names;
}

// Takes the lock beside the log, opening (or, when its name leads elsewhere now, reopening) the
// lock file. False when it cannot be opened or stays locked by another program.
bool takeLock(const QByteArray& lockName)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!g_lock.isOpen() || g_lock.path != lockName) {
            if (!g_lock.open(lockName))
                return false;
        }
        // Mostly the lock is free: it is taken at once, without the waiting machinery.
        const bool locked = ::flock(g_lock.fd, LOCK_EX | LOCK_NB) == 0
            || LockedFileOpen::retry([] { return ::flock(g_lock.fd, LOCK_EX | LOCK_NB) == 0; },
                [&] { return ::access(lockName.constData(), F_OK) == 0; });
        if (!locked)
            return false;
        // A lock on a file that no longer bears the name guards nothing: others lock the new one. A
        // lock file deleted, or replaced by another under its name, has no name left.
        struct stat st { };
        if (::fstat(g_lock.fd, &st) == 0 && st.st_nlink > 0)
            return true;
        g_lock.close();
    }
    return false;
}

// The line in UTF-8 with its line end, in a buffer kept between lines (under g_sharedLogGuard): an ASCII
// line (the usual one) is narrowed into it, any other is converted.
const QByteArray& lineBytes(const QString& line)
{
    static QByteArray bytes;
    const qsizetype n = line.size();
    bytes.resize(n + 2);
    char* out = bytes.data();
    if (!rt::narrowAscii(line, out)) {
        bytes = line.toUtf8() + "\r\n";
        return bytes;
    }
    out[n] = '\r';
    out[n + 1] = '\n';
    return bytes;
}

} // namespace

qint64 SharedTextLog::write(const QString& appPath, const QString& logFile, std::optional<int> generations,
    const std::optional<QString>& line)
{
    // No log file named: there is no text log, so there is nothing to open and nothing to lock (a lock
    // taken anyway would land as ".lock" in whatever folder the program was started from).
    if (logFile.trimmed().isEmpty())
        return -1;
    const std::lock_guard<std::mutex> guard(g_sharedLogGuard);
    const Names& names = namesFor(appPath, logFile);
    const QByteArray& logName = names.logName;
    if (!takeLock(names.lockName)) {
        g_lock.close();
        return os::FileLength(names.log); // held by another program for too long: the line is lost
    }
    struct stat st { };
    const bool exists = ::stat(logName.constData(), &st) == 0 && S_ISREG(st.st_mode);
    const qint64 length = exists ? qint64(st.st_size) : -1;
    bool current = exists && g_log.path == logName && g_log.sameAs(st);
    if (TextLogRotation::needsRotation(length, generations)) {
        // A step that fails ends the shift: the next one would move a file over the generation that
        // could not move on. The log then grows on and the next line tries again.
        for (const auto& step : TextLogRotation::plan(appPath, logFile, generations, os::FileExists)) {
            const bool done = step.kind == TextLogRotation::Step::Rename
                ? os::RenameFileDurably(step.from, step.to)
                : os::DeleteFileDurably(step.from);
            if (!done)
                break;
        }
        current = false;
    }
    if (!current)
        g_log.close();
    // Under the lock, the line goes in whole or not at all; the length measured just now serves when
    // the held file is the one measured. A line that does not go in (a full disk) is lost, as one
    // is when the lock stays taken: this log is where failures are told, so none is left to tell.
    if (line) {
        if (current)
            (void)os::AppendRecord(g_log.fd, lineBytes(*line), length);
        else if (g_log.isOpen() || g_log.open(logName))
            (void)os::AppendRecord(g_log.fd, lineBytes(*line));
    }
    ::flock(g_lock.fd, LOCK_UN);
    return length;
}
