/*
 * Writes and reads the offline error-log file, a text of "[errorlog]" sections made of key=value
 * lines. format turns one record into its lines, append adds prepared text under the lock file
 * beside the path, and read feeds each line to an OfflineLogParser. The parser gathers a section's
 * keys into a pending record and, at the next section line or at the file's end, keeps the record
 * only when all nine required keys were seen and nothing damaged it. A damaged record is reported
 * by the line number of its section line.
 */
#include "util/log/OfflineLogFile.h"

#include "util/log/LockedFileOpen.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/TextFunctions.h"
#include "platform/os/AppendFile.h"
#include "platform/os/LineFile.h"

#include <QFile>

namespace {

// A null number is written as an empty value after "=".
QString numberOrEmpty(const std::optional<qint32>& v)
{
    return v ? QString::number(*v) : QString();
}

// The nine key lines of a record, each with its bit in the set of keys seen.
template <typename T> struct KeyLine {
    const char* name;
    unsigned bit;
    std::optional<T> OfflineLogRecord::*field;
};
constexpr KeyLine<qint32> kNumberKeys[] = {
    { "errorkey", 1u << 0, &OfflineLogRecord::errorKey },
    { "dtkey", 1u << 1, &OfflineLogRecord::dtKey },
    { "userkey", 1u << 2, &OfflineLogRecord::userKey },
};
constexpr KeyLine<QString> kTextKeys[] = {
    { "errordate", 1u << 3, &OfflineLogRecord::errorDate },
    { "systemparm", 1u << 4, &OfflineLogRecord::systemparm },
    { "subsystemparm", 1u << 5, &OfflineLogRecord::subsystemparm },
    { "componentparm", 1u << 6, &OfflineLogRecord::componentparm },
    { "subcomponentparm", 1u << 7, &OfflineLogRecord::subcomponentparm },
    { "errorcodeparm", 1u << 8, &OfflineLogRecord::errorcodeparm },
};
// Bits 0 to 8, that is 511: every key of kNumberKeys and kTextKeys.
constexpr unsigned kAllKeys = (1u << 9) - 1;
// Optional, so it has no bit among the keys a whole record needs: older writers do not write it.
constexpr KeyLine<qint32> kRowKey { "errorlogkey", 0, &OfflineLogRecord::errorLogKey };

} // namespace

QString OfflineLogFile::format(const OfflineLogRecord& r)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += QStringLiteral("[errorlog]") + crlf;
    // Right after the section line: a record cut short before the key is damaged, never a
    // whole record that lost its key.
    if (r.errorLogKey)
        text += QStringLiteral("errorlogkey=") + numberOrEmpty(r.errorLogKey) + crlf;
    // Each required key is written even when null, so a record read back sets all nine bits.
    text += QStringLiteral("errorkey=") + numberOrEmpty(r.errorKey) + crlf;
    text += QStringLiteral("dtkey=") + numberOrEmpty(r.dtKey) + crlf;
    text += QStringLiteral("errordate=") + r.errorDate.value_or(QString()) + crlf;
    text += QStringLiteral("userkey=") + numberOrEmpty(r.userKey) + crlf;
    text += QStringLiteral("systemparm=") + r.systemparm.value_or(QString()) + crlf;
    text += QStringLiteral("subsystemparm=") + r.subsystemparm.value_or(QString()) + crlf;
    text += QStringLiteral("componentparm=") + r.componentparm.value_or(QString()) + crlf;
    text += QStringLiteral("subcomponentparm=") + r.subcomponentparm.value_or(QString()) + crlf;
    text += QStringLiteral("errorcodeparm=") + r.errorcodeparm.value_or(QString()) + crlf;
    return text;
}

bool OfflineLogFile::append(const QString& path, const QString& records)
{
    // Nothing to add: answers TRUE without taking the lock or touching the file.
    if (records.isEmpty())
        return true;
    // Waits up to LockedFileOpen's default retry time; if the lock cannot be taken, nothing is
    // written and the answer is FALSE.
    const int lock = LockedFileOpen::lockBeside(path);
    if (lock <= 0)
        return false;
    const bool ok = os::AppendRecordToFile(path, records.toUtf8(), 0644);
    (void)os::FileClose(lock); // a lock file holds no data
    return ok;
}

bool OfflineLogFile::read(const QString& path, OfflineLogContent& content)
{
    // Reset first, so content never keeps records from an earlier read.
    content = OfflineLogContent();
    const int in = os::FileOpen(path, os::FileMode::Read);
    if (in <= 0)
        return false;
    OfflineLogParser parser;
    const auto take = [&](OfflineLogParser::LineResult result) {
        if (result == OfflineLogParser::LineResult::StoreRecord)
            content.records.push_back(parser.record());
        else if (result == OfflineLogParser::LineResult::SkipRecord)
            content.damagedAt << parser.damagedLine();
    };
    QString line;
    int n = 0;
    // Any negative answer ends the loop; only kFileReadEnd counts as a clean end, and on any other
    // the records gathered so far stay in content while read answers FALSE.
    while ((n = os::FileRead(in, line)) >= 0)
        take(parser.feedLine(line));
    (void)os::FileClose(in); // only read: its close loses nothing
    if (n != os::kFileReadEnd)
        return false;
    // The lock beside the file keeps writers out, so its last byte is the one just read.
    QFile file(path);
    // A reopen checks the last byte: a file that does not end in "\n" may have lost the end of its
    // last record, which finish then marks as damaged. An empty file counts as ended.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool lastLineEnded = true;
    if (file.size() > 0) {
        char last = 0;
        lastLineEnded = file.seek(file.size() - 1) && file.getChar(&last) && last == '\n';
    }
    // Closes a record still open at the end of the file.
    take(parser.finish(lastLineEnded));
    content.hasText = parser.hasText();
    return true;
}

std::optional<qint32> OfflineLogParser::toLong(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return rt::Long(*value);
}

OfflineLogParser::LineResult OfflineLogParser::endRecord()
{
    // errorlogkey has no bit, so a record without it can still be whole.
    const bool whole = m_keysSeen == kAllKeys && !m_damaged;
    if (whole)
        m_record = m_pending;
    else
        m_damagedLine = m_recordLine;
    m_pending = OfflineLogRecord();
    m_keysSeen = 0;
    m_damaged = false;
    return whole ? LineResult::StoreRecord : LineResult::SkipRecord;
}

OfflineLogParser::LineResult OfflineLogParser::finish(bool lastLineEnded)
{
    // Clearing the section makes a second finish answer Nothing.
    if (m_section != QLatin1String("errorlog"))
        return LineResult::Nothing;
    m_section.clear();
    if (!lastLineEnded)
        m_damaged = true;
    return endRecord();
}

OfflineLogParser::LineResult OfflineLogParser::feedLine(QStringView raw)
{
    ++m_line;
    // An overlong line counts as text but is not parsed; outside an errorlog section it only sets
    // hasText.
    if (raw.size() > OfflineLogFile::kMaxLineLength) {
        // No writer of ours makes such a line: the record it stands in is damaged.
        m_hasText = true;
        m_damaged = m_damaged || m_section == QLatin1String("errorlog");
        return LineResult::Nothing;
    }
    const QString line = rt::Trim(raw);
    // Blank lines do not set hasText, so a file of blanks reports no text.
    if (line.isEmpty())
        return LineResult::Nothing;
    m_hasText = true;

    // A section line first ends an open errorlog record, so back-to-back "[errorlog]" sections
    // each give their own result.
    if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
        const LineResult ended = m_section == QLatin1String("errorlog") ? endRecord() : LineResult::Nothing;
        // Lower-cased, so "[ErrorLog]" also starts a record.
        m_section = line.mid(1, line.size() - 2).toLower();
        if (m_section == QLatin1String("errorlog"))
            m_recordLine = m_line;
        return ended;
    }

    QString key;
    std::optional<QString> value;
    const qsizetype eq = line.indexOf(u'=');
    // A line with no "=" is a key with a null value: "errorkey" alone sets its bit with a null
    // number.
    if (eq >= 0) {
        key = rt::Trim(QStringView(line).left(eq)).toLower();
        value = rt::Trim(QStringView(line).mid(eq + 1));
    } else {
        key = line.toLower();
    }

    // Checked before the required keys; it sets no bit.
    if (key == QLatin1String(kRowKey.name)) {
        m_pending.*kRowKey.field = toLong(value);
        return LineResult::Nothing;
    }
    for (const auto& f : kNumberKeys) {
        if (key == QLatin1String(f.name)) {
            m_pending.*f.field = toLong(value);
            m_keysSeen |= f.bit;
            return LineResult::Nothing;
        }
    }
    for (const auto& f : kTextKeys) {
        if (key == QLatin1String(f.name)) {
            m_pending.*f.field = value;
            // A repeated key overwrites the earlier value; its bit is already set.
            m_keysSeen |= f.bit;
            return LineResult::Nothing;
        }
    }
    // Unknown keys are ignored.
    return LineResult::Nothing;
}
