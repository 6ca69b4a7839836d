#include "util/f_offline.h"

#include "util/LockedFileOpen.h"
#include "util/OfflineLogFile.h"
#include "util/dtb_errorlog.h"
#include "util/f_convert_string_to_date.h"
#include "util/f_getnextkey.h"
#include "util/f_getsystemdate.h"
#include "util/f_sqlerror.h"
#include "util/globals.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/os/Directory.h"
#include "platform/os/LineFile.h"
#include "platform/registry/RegistryFunctions.h"

#include <QCursor>
#include <QGuiApplication>
#include <vector>

namespace {

struct BusyPointer {
    const bool shown = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    BusyPointer()
    {
        if (shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyPointer()
    {
        if (shown)
            QGuiApplication::restoreOverrideCursor();
    }
};

QString installFolder()
{
    QString folder;
    try {
        registry::RegistryGet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), folder);
    } catch (const rt::RuntimeError&) {
        folder.clear(); // an unreadable store counts as a missing value
    }
    return folder;
}

// The errordate value: a date text in the workstation's format, a blank, a time of day. The
// date is read by position (as every program that writes the file expects); an ISO date
// ("2024-03-05 07:08:09") is taken as well. Anything else, and a record that never had an
// errordate line, gives the server's current time; a time text that is no time of day gives
// midnight of the date. The value is read when its record is stored.
QDateTime errorDate(const rt::Nullable<QString>& value)
{
    const qsizetype blank = value ? value->indexOf(u' ') : -1;
    if (blank >= 0) {
        const QString dateText = value->left(blank);
        const QString timeText = rt::Trim(value->mid(blank + 1));
        rt::Nullable<QDate> date;
        QString message;
        if (f_convert_string_to_date(dateText, date, message) == 1 && date) {
            const auto time = rt::Time(timeText);
            return rt::DateTime(*date, time.value_or(QTime(0, 0)));
        }
        if (const auto iso = rt::DateTime(*value);
            iso && dateText.size() == 10 && dateText.at(4) == u'-' && dateText.at(7) == u'-')
            return *iso;
    }
    return f_getsystemdate();
}

// The number of rows of a lookup, counted afresh for every record; a failed lookup ends the run
// (status -1) rather than deciding on a count that the statement never gave.
int countRows(const QString& statement, qint32 key, const QString& message, int& status)
{
    QVariant count = 0;
    sqlca.selectInto(statement, { key }, { &count });
    const bool failed = sqlca.SQLCode == -1L;
    f_sqlerror(sqlca, message, QStringLiteral("offline"));
    if (failed)
        status = -1;
    return count.isNull() ? 0 : count.toInt();
}

QString formatted(const std::vector<OfflineLogRecord>& records, size_t from)
{
    QString text;
    for (size_t i = from; i < records.size(); ++i)
        text += OfflineLogFile::format(records[i]);
    return text;
}

} // namespace

int f_offline(const rt::Nullable<QString>& file)
{
    const QString folder = installFolder();
    if (rt::Trim(folder).isEmpty() || !file || file->isEmpty())
        return 0;
    const QString path = os::JoinPath(folder, *file);
    if (!os::FileExists(path))
        return 0;

    const BusyPointer pointer;
    // The lock keeps writers and other replays out until the run ends, also while the file
    // is rewritten.
    if (os::FileLength(path) > OfflineLogFile::kMaxFileBytes)
        return -1;
    const int lock = LockedFileOpen::lockBeside(path);
    if (lock <= 0)
        return -1;
    std::vector<OfflineLogRecord> records;
    bool readFailed = false;
    {
        const int in = os::FileOpen(path, os::FileMode::Read);
        OfflineLogParser parser;
        QString line;
        readFailed = in <= 0;
        while (!readFailed) {
            const int n = os::FileRead(in, line);
            if (n == os::kFileReadEnd) {
                if (parser.finish())
                    records.push_back(parser.pending());
                break;
            }
            const auto result = n < 0 ? OfflineLogParser::LineResult::TooLong : parser.feedLine(line);
            if (result == OfflineLogParser::LineResult::TooLong)
                readFailed = true;
            else if (result == OfflineLogParser::LineResult::StoreRecord)
                records.push_back(parser.pending());
        }
        if (in > 0)
            os::FileClose(in);
    }
    // A file that cannot be read to its end (or holds a line no writer of ours makes) stays as
    // it is for a later run; nothing of it is stored.
    if (readFailed) {
        os::FileClose(lock);
        return -1;
    }

    int status = 1;
    qint32 stored = 0;
    for (size_t i = 0; i < records.size() && status == 1; ++i) {
        const OfflineLogRecord& r = records[i];
        const quint64 commitsBefore = sqlca.commitCount();
        dtb_errorlog row;
        row.errorlogkey = f_getnextkey(QStringLiteral("ErrLog"));
        if (row.errorlogkey < 1) {
            status = -1;
        } else {
            row.errorkey = r.errorKey && *r.errorKey >= 1 ? r.errorKey : std::nullopt;
            row.dtkey = r.dtKey && *r.dtKey >= 1 ? r.dtKey : std::nullopt;
            row.userkey = r.userKey && *r.userKey >= 1 ? r.userKey : std::nullopt;
            row.errordate = errorDate(r.errorDate);
            row.systemparm = r.systemparm;
            row.subsystemparm = r.subsystemparm;
            row.componentparm = r.componentparm;
            row.subcomponentparm = r.subcomponentparm;
            row.errorcodeparm = r.errorcodeparm;
            bool skip = false;
            if (row.dtkey)
                skip = countRows(QStringLiteral("SELECT count(*) FROM application WHERE applicationkey = ?"),
                           *row.dtkey, QStringLiteral("Error selecting from Application table."), status)
                    < 1;
            if (status == 1 && row.userkey)
                skip = countRows(QStringLiteral("SELECT count(*) FROM users WHERE userkey = ?"), *row.userkey,
                           QStringLiteral("Error selecting from Users table."), status)
                        < 1
                    || skip;
            if (status == 1 && !skip) {
                status = row.save(sqlca);
                if (status == 1)
                    ++stored;
            }
        }
        // A COMMIT made meanwhile by f_log (reporting an SQL error) has made the rows of the
        // records before this one permanent: take them out of the file now.
        if (sqlca.commitCount() != commitsBefore)
            OfflineLogFile::rewrite(path, formatted(records, i));
    }

    // A final COMMIT that fails counts as a failed run: roll back and keep the file.
    if (status == 1 && stored > 0) {
        sqlca.commit();
        if (sqlca.SQLCode == -1L)
            status = -1;
    }
    if (status != 1) {
        sqlca.rollback();
        os::FileClose(lock);
        return -1;
    }
    os::FileDelete(path);
    os::FileClose(lock);
    return stored;
}
