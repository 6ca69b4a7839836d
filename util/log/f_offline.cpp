#include "util/log/f_offline.h"

#include "util/database/f_getnextkey.h"
#include "util/database/f_getsystemdate.h"
#include "util/dates/f_convert_string_to_date.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/LockedFileOpen.h"
#include "util/log/OfflineLogFile.h"
#include "util/log/dtb_errorlog.h"
#include "util/log/f_logger.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Directory.h"
#include "platform/os/LineFile.h"
#include "platform/registry/RegistryFunctions.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<void (*)(OfflineReplayStep)> g_hook { nullptr };

void reach(OfflineReplayStep step)
{
    if (auto hook = g_hook.load())
        hook(step);
}

// A file set aside for a replay: the offline file's name, this mark and the replay's id (a UUID).
const QString kAsideMark = QStringLiteral(".replay-");

// The files of this offline file that runs set aside and did not finish, oldest first. Names
// that a replay did not make are left alone.
QStringList filesSetAside(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + kAsideMark;
    QStringList found;
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed)) {
        const QStringView id = QStringView(name).mid(prefix.size());
        if (name.startsWith(prefix) && id.size() == 36 && !QUuid::fromString(id).isNull())
            found << path + kAsideMark + id.toString();
    }
    return found;
}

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

// A record turned into its error-log row (all but the key).
dtb_errorlog toRow(const OfflineLogRecord& r)
{
    dtb_errorlog row;
    row.errorkey = r.errorKey && *r.errorKey >= 1 ? r.errorKey : std::nullopt;
    row.dtkey = r.dtKey && *r.dtKey >= 1 ? r.dtKey : std::nullopt;
    row.userkey = r.userKey && *r.userKey >= 1 ? r.userKey : std::nullopt;
    row.errordate = errorDate(r.errorDate);
    row.systemparm = r.systemparm;
    row.subsystemparm = r.subsystemparm;
    row.componentparm = r.componentparm;
    row.subcomponentparm = r.subcomponentparm;
    row.errorcodeparm = r.errorcodeparm;
    return row;
}

// False with status still 1 when the row's application or user no longer exists (the record is
// dropped), false with status -1 when a lookup failed.
bool referencesExist(const dtb_errorlog& row, int& status)
{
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
    return status == 1 && !skip;
}

// True when the table holds the record's row already: f_log's COMMIT went through, but its answer
// was lost, so the entry went to the offline file as well. The row must sit under the key the
// entry took and carry the entry's values: an SQLite key that a rolled-back entry gave back may
// have gone to a later entry. Texts are compared as the file carries them (trimmed, blank as null),
// the dates to the second either way (the column keeps whole seconds, rounded). A failed lookup
// sets status -1.
bool alreadyStored(const std::optional<qint32>& key, const dtb_errorlog& row, int& status)
{
    if (!key || *key < 1)
        return false;
    QVariant errorKey = 0, dtKey = 0, userKey = 0, date = QDateTime();
    QVariant texts[5] = { QString(), QString(), QString(), QString(), QString() };
    sqlca.selectInto(QStringLiteral("SELECT errorkey, dtkey, userkey, errordate, systemparm, subsystemparm, "
                                    "componentparm, subcomponentparm, errorcodeparm "
                                    "FROM errorlog WHERE errorlogkey = ?"),
        { *key },
        { &errorKey, &dtKey, &userKey, &date, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4] });
    const long code = sqlca.SQLCode.value_or(0);
    f_sqlerror(sqlca, QStringLiteral("Error selecting from ErrorLog table."), QStringLiteral("offline"));
    if (code == -1L) {
        status = -1;
        return false;
    }
    if (code == 100L)
        return false;
    const auto sameKey = [](const QVariant& v, const rt::Nullable<qint32>& k) {
        return v.isNull() ? !k : k && v.toInt() == *k;
    };
    const auto sameText = [](const QVariant& v, const rt::Nullable<QString>& t) {
        return rt::Trim(v.toString()) == rt::Trim(t.value_or(QString()));
    };
    return sameKey(errorKey, row.errorkey) && sameKey(dtKey, row.dtkey) && sameKey(userKey, row.userkey)
        && !date.isNull() && std::abs(date.toDateTime().secsTo(row.errordate)) <= 1
        && sameText(texts[0], row.systemparm) && sameText(texts[1], row.subsystemparm)
        && sameText(texts[2], row.componentparm) && sameText(texts[3], row.subcomponentparm)
        && sameText(texts[4], row.errorcodeparm);
}

void logLine(const QString& text)
{
    f_logger(QString(), QStringLiteral("1"), QString(), text, QString());
}

// A file that holds text but no whole record is nobody's to delete: it goes beside the offline
// file under a name of its own, for a person to look at.
bool keepUnreadable(const QString& file, const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString kept = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; os::FileExists(kept); ++n)
        kept = path + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    if (!os::RenameFileDurably(file, kept))
        return false;
    logLine(QStringLiteral("Offline log file %1 holds no readable record; kept as %2.").arg(path, kept));
    return true;
}

void reportDamaged(const QString& path, const QList<int>& lines)
{
    if (lines.isEmpty())
        return;
    constexpr int kLinesNamed = 10;
    QStringList named;
    for (int i = 0; i < lines.size() && i < kLinesNamed; ++i)
        named << QString::number(lines[i]);
    logLine(QStringLiteral("Offline log file %1: %2 damaged record(s) skipped, starting at line %3%4.")
                .arg(path)
                .arg(lines.size())
                .arg(named.join(QStringLiteral(", ")),
                    lines.size() > kLinesNamed ? QStringLiteral(", ...") : QString()));
}

// Stores the records of one file set aside (see f_offline.h). Records that an earlier run
// stored, as the database tells, are passed over. 1 when the file is done with, -1 when the run
// failed and was rolled back; a file that this run set aside and whose rows nobody committed then
// goes back under its own name (path), any other stays aside for the next run.
int replaySetAside(const QString& aside, const QString& path, bool setAsideNow, qint32& stored)
{
    const QString replayId = aside.mid(path.size() + kAsideMark.size());
    const auto giveBack = [&] {
        // A file that cannot go back stays aside, where the next run takes it on first.
        if (setAsideNow && !os::FileExists(path))
            (void)os::RenameFileDurably(aside, path);
        return -1;
    };
    OfflineLogContent content;
    if (os::FileLength(aside) > OfflineLogFile::kMaxFileBytes || !OfflineLogFile::read(aside, content))
        return giveBack(); // stays for a later run; nothing of it is stored
    reportDamaged(path, content.damagedAt);
    if (content.records.empty()) {
        if (content.hasText)
            return keepUnreadable(aside, path) ? 1 : giveBack();
        (void)os::DeleteFileDurably(aside); // one that stays is found empty again next time
        return 1;
    }

    QVariant done;
    sqlca.selectInto(QStringLiteral("SELECT max(recordsdone) FROM offlinereplay WHERE replayid = ?"),
        { replayId }, { &done });
    const bool selectFailed = sqlca.SQLCode == -1L;
    f_sqlerror(sqlca, QStringLiteral("Error selecting from OfflineReplay table."), QStringLiteral("offline"));
    if (selectFailed)
        return giveBack();

    const quint64 commitsAtStart = sqlca.commitCount();
    const size_t first = size_t(qBound<qint64>(0, done.toLongLong(), qint64(content.records.size())));
    int status = 1;
    qint32 storedHere = 0;
    QString progressError;
    for (size_t i = first; i < content.records.size() && status == 1; ++i) {
        const OfflineLogRecord& record = content.records[i];
        dtb_errorlog row = toRow(record);
        if (alreadyStored(record.errorLogKey, row, status) || status != 1 || !referencesExist(row, status))
            continue;
        row.errorlogkey = f_getnextkey(QStringLiteral("ErrLog"));
        if (row.errorlogkey < 1) {
            status = -1;
            break;
        }
        status = row.save(sqlca);
        if (status != 1)
            break;
        ++storedHere;
        // The progress joins the row's transaction with no report in between, so any COMMIT (also
        // one that f_log makes while a later record is reported) takes rows and progress together.
        if (!sqlca.execute(QStringLiteral("INSERT INTO offlinereplay (replayid, recordsdone) VALUES (?, ?)"),
                { replayId, qint64(i + 1) })) {
            progressError = sqlca.SQLErrText;
            status = -1;
            break;
        }
        reach(OfflineReplayStep::RecordSaved);
    }

    // A final COMMIT that fails counts as a failed run: roll back and keep the file.
    if (status == 1 && storedHere > 0) {
        reach(OfflineReplayStep::BeforeCommit);
        if (!sqlca.commit())
            status = -1;
    }
    if (status != 1) {
        sqlca.rollback();
        if (!progressError.isEmpty())
            logLine(QStringLiteral("Offline log file %1: cannot record the replay's progress: %2")
                        .arg(path, progressError));
        return sqlca.commitCount() == commitsAtStart ? giveBack() : -1;
    }
    reach(OfflineReplayStep::Committed);
    stored += storedHere;
    if (!os::DeleteFileDurably(aside)) {
        // Its progress stays, so the next run passes over the records stored now and tries again.
        logLine(QStringLiteral("Offline log file %1: its records are stored, but %2 cannot be deleted: %3")
                    .arg(path, aside, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    reach(OfflineReplayStep::Deleted);
    // Only once the file is gone (while it stays, these rows resolve it); rows that a crash or a
    // failed COMMIT leaves behind here name a file that no longer exists and are never read again.
    if (storedHere > 0
        && sqlca.execute(QStringLiteral("DELETE FROM offlinereplay WHERE replayid = ?"), { replayId }))
        (void)sqlca.commit();
    return 1;
}

} // namespace

void SetOfflineReplayHookForTesting(void (*hook)(OfflineReplayStep))
{
    g_hook = hook;
}

int f_offline(const rt::Nullable<QString>& file)
{
    const QString folder = installFolder();
    if (rt::Trim(folder).isEmpty() || !file || file->isEmpty())
        return 0;
    const QString path = os::JoinPath(folder, *file);
    if (!os::FileExists(path) && filesSetAside(path).isEmpty())
        return 0;

    const BusyPointer pointer;
    // The lock keeps writers and other replays out until the run ends.
    const int lock = LockedFileOpen::lockBeside(path);
    if (lock <= 0)
        return -1;
    qint32 stored = 0;
    int status = 1;
    // Files that a run cut short left aside come first, then the file itself.
    for (const QString& aside : filesSetAside(path)) {
        status = replaySetAside(aside, path, false, stored);
        if (status != 1)
            break;
    }
    if (status == 1 && os::FileExists(path)) {
        const QString aside = path + kAsideMark + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (os::FileLength(path) > OfflineLogFile::kMaxFileBytes || !os::RenameFileDurably(path, aside)) {
            status = -1;
        } else {
            reach(OfflineReplayStep::SetAside);
            status = replaySetAside(aside, path, true, stored);
        }
    }
    (void)os::FileClose(lock); // a lock file holds no data
    return status == 1 ? stored : -1;
}
