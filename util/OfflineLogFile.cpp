#include "util/OfflineLogFile.h"

#include "util/LockedFileOpen.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/TextFunctions.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/LineFile.h"
#include "platform/os/WriteAll.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString number(const std::optional<qint32>& v)
{
    return v ? QString::number(*v) : QString();
}

// Writes bytes at the end of the file and checks that the file grew by exactly that much, or cuts
// it back to the length it had, so a full disk leaves no half record. (A close that fails, as a
// network file system reports a late write error, cuts it back too.) The record is not flushed
// to the disk: an entry is in the text log already, and the tail that a power loss may cut off is
// a damaged record that the reader skips.
bool appendWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat before = {};
    if (::fstat(fd, &before) != 0) {
        ::close(fd);
        return false;
    }
    struct stat after = {};
    bool ok = os::writeAll(fd, bytes.constData(), bytes.size()) && ::fstat(fd, &after) == 0
        && after.st_size == before.st_size + bytes.size();
    if (!ok)
        (void)::ftruncate(fd, before.st_size);
    if (::close(fd) != 0 && ok) {
        (void)::truncate(native.constData(), before.st_size);
        ok = false;
    }
    return ok;
}

} // namespace

QString OfflineLogFile::format(const OfflineLogRecord& r)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("[errorlog]") + crlf;
    text += QStringLiteral("errorkey=") + number(r.errorKey) + crlf;
    text += QStringLiteral("dtkey=") + number(r.dtKey) + crlf;
    text += QStringLiteral("errordate=") + r.errorDate.value_or(QString()) + crlf;
    text += QStringLiteral("userkey=") + number(r.userKey) + crlf;
    text += QStringLiteral("systemparm=") + r.systemparm.value_or(QString()) + crlf;
    text += QStringLiteral("subsystemparm=") + r.subsystemparm.value_or(QString()) + crlf;
    text += QStringLiteral("componentparm=") + r.componentparm.value_or(QString()) + crlf;
    text += QStringLiteral("subcomponentparm=") + r.subcomponentparm.value_or(QString()) + crlf;
    text += QStringLiteral("errorcodeparm=") + r.errorcodeparm.value_or(QString()) + crlf;
    return text;
}

bool OfflineLogFile::append(const QString& path, const QString& records)
{
    if (records.isEmpty())
        return true;
    const int lock = LockedFileOpen::lockBeside(path);
    if (lock <= 0)
        return false;
    const bool ok = appendWhole(path, records.toUtf8());
    os::FileClose(lock);
    return ok;
}

bool OfflineLogFile::rewrite(const QString& path, const QString& records)
{
    os::ReplaceOptions options;
    options.callerHoldsLock = true;
    return os::ReplaceFile(path, records.toUtf8(), options);
}

std::optional<qint32> OfflineLogParser::toLong(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return rt::Long(*value);
}

OfflineLogParser::LineResult OfflineLogParser::feedLine(QStringView raw)
{
    if (raw.size() > OfflineLogFile::kMaxLineLength)
        return LineResult::TooLong;
    const QString line = rt::Trim(raw);
    if (line.isEmpty())
        return LineResult::Nothing;

    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
        const bool complete = m_section == QLatin1String("errorlog");
        m_section = line.mid(1, line.size() - 2).toLower();
        return complete ? LineResult::StoreRecord : LineResult::Nothing;
    }

    QString key;
    std::optional<QString> value;
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) {
        key = rt::Trim(QStringView(line).left(eq)).toLower();
        value = rt::Trim(QStringView(line).mid(eq + 1));
    } else {
        key = line.toLower();
    }

    if (key == QLatin1String("errorkey"))
        m_pending.errorKey = toLong(value);
    else if (key == QLatin1String("dtkey"))
        m_pending.dtKey = toLong(value);
    else if (key == QLatin1String("userkey"))
        m_pending.userKey = toLong(value);
    else if (key == QLatin1String("errordate"))
        m_pending.errorDate = value;
    else if (key == QLatin1String("systemparm"))
        m_pending.systemparm = value;
    else if (key == QLatin1String("subsystemparm"))
        m_pending.subsystemparm = value;
    else if (key == QLatin1String("componentparm"))
        m_pending.componentparm = value;
    else if (key == QLatin1String("subcomponentparm"))
        m_pending.subcomponentparm = value;
    else if (key == QLatin1String("errorcodeparm"))
        m_pending.errorcodeparm = value;
    return LineResult::Nothing;
}
