#include "util/log/f_log.h"

#include "util/database/f_getnextkey.h"
#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/log/LogEntry.h"
#include "util/log/LogStamp.h"
#include "util/log/OfflineLogFile.h"
#include "util/log/dtb_errorlog.h"
#include "util/log/f_logger.h"

#include "platform/core/TextFunctions.h"
#include "platform/os/Directory.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<void (*)()> g_commitHook { nullptr };

// g_log_busy is TRUE from the key read to the end of one entry, and FALSE again however
// the entry ends (a run-time error included), so later entries still reach the table.
struct BusyScope {
    BusyScope() { g_log_busy = true; }
    ~BusyScope() { g_log_busy = false; }
};

rt::Nullable<qint32> keyAboveZero(qint32 key)
{
    return key > 0 ? rt::Nullable<qint32>(key) : std::nullopt;
}

void writeOffline(const dtb_errorlog& row, const LogStamp& stamp)
{
    // An empty file name switches the offline file off; so does an empty folder, which
    // would otherwise put the file wherever the program happens to run.
    if (!g_offline_log_file || g_offline_log_file->isEmpty() || rt::Trim(g_offline_log_folder).isEmpty())
        return;
    const OfflineLogRecord record { row.errorkey, row.dtkey, row.userkey,
        stamp.dateText.value_or(QString()) + u' ' + stamp.timeText, row.systemparm, row.subsystemparm,
        row.componentparm, row.subcomponentparm, row.errorcodeparm,
        row.errorlogkey > 0 ? std::optional<qint32>(row.errorlogkey) : std::nullopt };
    OfflineLogFile::append(
        os::JoinPath(g_offline_log_folder, *g_offline_log_file), OfflineLogFile::format(record));
}

} // namespace

void SetLogCommitHookForTesting(void (*hook)())
{
    g_commitHook = hook;
}

void f_log(const rt::Nullable<QString>& level, const rt::Nullable<QString>& category,
    const rt::Nullable<QString>& component, const rt::Nullable<QString>& script,
    const rt::Nullable<QString>& errorCode, const rt::Nullable<QString>& message)
{
    LogEntry entry = LogEntry::prepare(level, category, component, script, errorCode, message);
    if (g_log_level && entry.level.number > *g_log_level)
        return;

    // One reading of the server's time serves the text line, the row and the offline record.
    const QDateTime now = f_getsystemdate();
    const LogStamp stamp = LogStamp::of(now);
    static const QString levelTexts[]
        = { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
    const int number = entry.level.number;
    writeTextLogLine(stamp, number >= 0 && number <= 3 ? levelTexts[number] : QString::number(number),
        entry.logText, QString());

    if (!entry.level.wantsTableRow() || g_log_busy)
        return;
    const BusyScope busy;

    dtb_errorlog row;
    row.errorkey = entry.level.userErrorKey ? g_log_errorkey_user : g_log_errorkey;
    row.dtkey = keyAboveZero(g_application_key);
    row.errordate = now;
    row.userkey = keyAboveZero(g_user_key);
    // The entry's texts are not needed again: they move into the row.
    row.systemparm = std::move(entry.category);
    row.subsystemparm = std::move(entry.component);
    row.componentparm = std::move(entry.script);
    row.subcomponentparm = std::move(entry.errorCode);
    row.errorcodeparm = std::move(entry.message);

    // A transaction without a session (lost, and not reconnected) cannot take a key: the entry goes
    // to the offline file without asking, so that logging while the database is away (the
    // connection check's own "lost" entry among them) raises no error report of its own.
    row.errorlogkey = sqlca.isConnected() ? f_getnextkey(QStringLiteral("ErrLog")) : 0;
    int status = row.errorlogkey > 0 ? 1 : -1;
    if (status == 1)
        status = row.save(sqlca);
    if (entry.level.commit && status == 1) {
        // Its outcome is read from sqlca after the test seam, which may play a lost answer.
        (void)sqlca.commit();
        if (auto hook = g_commitHook.load())
            hook();
        if (sqlca.SQLCode == -1L)
            status = -1;
    }
    if (status != 1)
        writeOffline(row, stamp);
}
