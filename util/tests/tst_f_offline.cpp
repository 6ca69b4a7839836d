#include "UtilTestFixture.h"

#include "util/OfflineLogFile.h"
#include "util/f_offline.h"
#include "util/globals.h"

#include "platform/core/DateFunctions.h"
#include "platform/registry/RegistryFunctions.h"
#include "testsupport/ScopedTimeZone.h"

#include <QFile>

class FOffline : public UtilTest { };
UTIL_BACKENDS(FOffline);

namespace {

// Records with keys in any case, a line before the first section, an unknown key, a value with
// "=", a bad date, an unknown user, an ISO date, a key line without "=", fields carried from
// record to record, and a section with blanks inside its brackets that opens no record.
const char* const kFixture = "systemparm=before any section\r\n"
                             "[ErrorLog]\r\n"
                             "ErrorKey=7\r\n"
                             "DTKEY=1\r\n"
                             "errordate=03/05/2024 07:08:09\r\n"
                             "userkey=2\r\n"
                             "SubSystemParm=  comp A  \r\n"
                             "componentparm=scr\r\n"
                             "subcomponentparm=E1\r\n"
                             "errorcodeparm=msg=with=equals\r\n"
                             "colour=ignored\r\n"
                             "[errorlog]\r\n"
                             "errorkey=abc\r\n"
                             "errordate=13/45/2024 10:00:00\r\n"
                             "userkey=999\r\n"
                             "[errorlog]\r\n"
                             "userkey=0\r\n"
                             "errordate=2024-03-06 08:09:10\r\n"
                             "systemparm\r\n"
                             "[ errorlog ]\r\n"
                             "errorkey=9\r\n"
                             "[other]\r\n";

QString record(int n, const char* extra = "")
{
    return QStringLiteral(
        "[errorlog]\r\nerrorkey=1\r\nerrordate=01/02/2024 10:00:00\r\nsystemparm=rec %1\r\n%2")
        .arg(n)
        .arg(QString::fromLatin1(extra));
}

} // namespace

TEST_P(FOffline, ReplaysTheFixtureFile)
{
    writeOffline(QString::fromLatin1(kFixture));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    const auto r = rows(QStringLiteral("errorkey, dtkey, userkey, systemparm, subsystemparm, componentparm, "
                                       "subcomponentparm, errorcodeparm"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0],
        (QStringList { "7", "1", "2", "before any section", "comp A", "scr", "E1", "msg=with=equals" }));
    EXPECT_EQ(
        r[1], (QStringList { "<null>", "1", "<null>", "<null>", "comp A", "scr", "E1", "msg=with=equals" }));
    QVariant d1 = QDateTime(), d2 = QDateTime();
    sqlca.selectInto(QStringLiteral("SELECT min(errordate), max(errordate) FROM errorlog"), {}, { &d1, &d2 });
    EXPECT_EQ(d1.toDateTime(), rt::DateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(d2.toDateTime(), rt::DateTime(QDate(2024, 3, 6), QTime(8, 9, 10)));
    EXPECT_TRUE(textLogLines().isEmpty()); // the replay logs nothing of its own
}

// An errordate is a wall clock: one in the hour that daylight saving skips or repeats is stored
// as it reads, whatever the workstation's zone.
TEST_P(FOffline, ErrorDatesInDaylightSavingHoursAreStoredAsTheyRead)
{
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    writeOffline(
        QStringLiteral("[errorlog]\r\nerrorkey=1\r\nerrordate=03/31/2024 02:30:00\r\nsystemparm=gap\r\n"
                       "[errorlog]\r\nerrordate=10/27/2024 02:30:00\r\nsystemparm=twice\r\n"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    EXPECT_EQ(count(QStringLiteral("systemparm = 'gap' AND errordate = '2024-03-31 02:30:00'")), 1);
    EXPECT_EQ(count(QStringLiteral("systemparm = 'twice' AND errordate = '2024-10-27 02:30:00'")), 1);
}

TEST_P(FOffline, NothingToReplay)
{
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0); // no file
    writeOffline(QString());
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0); // empty file: deleted
    EXPECT_FALSE(QFile::exists(offlinePath()));
    writeOffline(QStringLiteral("errorkey=1\r\n[other]\r\n"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    // Without an install folder in the registry there is no file to look for.
    writeOffline(record(1));
    registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    EXPECT_TRUE(QFile::exists(offlinePath()));
    EXPECT_EQ(count(), 0);
}

// A run that fails stores nothing, rolls back and keeps the file as it was.
TEST_P(FOffline, FailedRunsKeepTheFile)
{
    const bool pg = GetParam() == sqltest::Kind::Postgres;
    g_offline_log_file = std::nullopt; // the run's own error reports stay in the text log
    const QString tooLongSystemparm
        = QStringLiteral("systemparm=") + QString(250, u'x') + QStringLiteral("\r\n");
    const QString tooLongLine = QStringLiteral("errorcodeparm=")
        + QString(OfflineLogFile::kMaxLineLength, u'x') + QStringLiteral("\r\n");
    const struct {
        const char* what;
        QString file;
        std::function<void()> breakIt, mendIt;
    } cases[] = {
        { "save fails on the second record", record(1) + record(2, "") + tooLongSystemparm + record(3), [] {},
            [] {} },
        { "line beyond the limit", record(1) + tooLongLine + record(2), [] {}, [] {} },
        { "no key", record(1) + record(2),
            [&] {
                sqlca.execute(pg ? QStringLiteral("DROP SEQUENCE nexterrlogkey")
                                 : QStringLiteral("DELETE FROM seq_keys WHERE name = 'nexterrlogkey'"));
                sqlca.commit();
            },
            [&] {
                sqlca.execute(
                    pg ? QStringLiteral("CREATE SEQUENCE nexterrlogkey START 5000")
                       : QStringLiteral("INSERT INTO seq_keys (name, value) VALUES ('nexterrlogkey', 5000)"));
                sqlca.commit();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeOffline(c.file);
        c.breakIt();
        EXPECT_EQ(f_offline(QStringLiteral("offline.log")), -1);
        c.mendIt();
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(offlineText(), c.file);
    }
}

// f_log commits on sqlca when the replay reports an SQL error; the rows saved before are then
// permanent, so the file must lose those records at once or the next run stores them again.
TEST_P(FOffline, RecordsCommittedByALogEntryAreNotReplayedAgain)
{
    writeOffline(record(1) + record(2, "userkey=1\r\n") + record(3));
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE users RENAME TO users_gone")));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), -1); // the Users lookup fails on record 2
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE users_gone RENAME TO users")));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(count(QStringLiteral("systemparm = 'offline'")), 1); // the SQL error's own row
    EXPECT_EQ(count(QStringLiteral("systemparm LIKE 'rec %'")), 1);
    EXPECT_FALSE(offlineText().contains(QStringLiteral("rec 1")));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    for (const char* rec : { "rec 1", "rec 2", "rec 3" })
        EXPECT_EQ(count(QStringLiteral("systemparm = '%1'").arg(QString::fromLatin1(rec))), 1) << rec;
}
