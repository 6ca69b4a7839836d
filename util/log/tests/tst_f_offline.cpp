#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/log/OfflineLogFile.h"
#include "util/log/f_offline.h"

#include "platform/core/DateFunctions.h"
#include "platform/registry/RegistryFunctions.h"
#include "testsupport/ScopedTimeZone.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

class FOffline : public UtilTest {
protected:
    // The files beside the offline file that a replay set aside or kept.
    QStringList filesBeside() const
    {
        QStringList names = QDir(folder()).entryList({ QStringLiteral("offline.log.*") }, QDir::Files);
        names.removeAll(QStringLiteral("offline.log.lock"));
        return names;
    }
};
SQLTEST_BACKENDS(FOffline);

namespace {

// Records with keys in any case, a line before the first section, an unknown key, a value with
// "=", a bad date, an unknown user, an ISO date, a key line without "=", and a section with
// blanks inside its brackets that opens no record.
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
                             "errorkey=abc\r\ndtkey=\r\nerrordate=13/45/2024 10:00:00\r\nuserkey=999\r\n"
                             "systemparm=s\r\nsubsystemparm=\r\ncomponentparm=\r\nsubcomponentparm=\r\n"
                             "errorcodeparm=unknown user\r\n"
                             "[errorlog]\r\n"
                             "errorkey=abc\r\ndtkey=1\r\nerrordate=2024-03-06 08:09:10\r\nuserkey=0\r\n"
                             "systemparm\r\nsubsystemparm=c\r\ncomponentparm=d\r\nsubcomponentparm=e\r\n"
                             "errorcodeparm=f\r\n"
                             "[ errorlog ]\r\n"
                             "errorkey=9\r\n"
                             "[other]\r\n";

QString record(int n, std::optional<qint32> userKey = std::nullopt, const QString& systemparm = QString())
{
    return OfflineLogFile::format({ 1, std::nullopt, userKey, QStringLiteral("01/02/2024 10:00:00"),
        systemparm.isEmpty() ? QStringLiteral("rec %1").arg(n) : systemparm, std::nullopt, std::nullopt,
        std::nullopt, QStringLiteral("message %1").arg(n) });
}

} // namespace

TEST_P(FOffline, ReplaysTheFixtureFile)
{
    writeOffline(QString::fromLatin1(kFixture));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_TRUE(filesBeside().isEmpty());
    const auto r = rows(QStringLiteral("errorkey, dtkey, userkey, systemparm, subsystemparm, componentparm, "
                                       "subcomponentparm, errorcodeparm"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0],
        (QStringList { "7", "1", "2", "before any section", "comp A", "scr", "E1", "msg=with=equals" }));
    EXPECT_EQ(r[1], (QStringList { "<null>", "1", "<null>", "<null>", "c", "d", "e", "f" }));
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
    const auto at = [](const char* date, const char* systemparm) {
        return OfflineLogFile::format({ 1, std::nullopt, std::nullopt, QString::fromLatin1(date),
            QString::fromLatin1(systemparm), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("m") });
    };
    writeOffline(at("03/31/2024 02:30:00", "gap") + at("10/27/2024 02:30:00", "twice"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    EXPECT_EQ(count(QStringLiteral("systemparm = 'gap' AND errordate = '2024-03-31 02:30:00'")), 1);
    EXPECT_EQ(count(QStringLiteral("systemparm = 'twice' AND errordate = '2024-10-27 02:30:00'")), 1);
}

TEST_P(FOffline, NothingToReplay)
{
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0); // no file
    writeOffline(QStringLiteral("\r\n  \r\n"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0); // nothing but blanks: deleted
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_TRUE(filesBeside().isEmpty());
    // Without an install folder in the registry there is no file to look for.
    writeOffline(record(1));
    registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    EXPECT_TRUE(QFile::exists(offlinePath()));
    EXPECT_EQ(count(), 0);
}

// A file with text but no whole record (a file of random bytes, or lines of no record) is kept
// beside the offline file under a name of its own, with a line in the text log.
TEST_P(FOffline, AFileWithoutAReadableRecordIsKeptAside)
{
    QByteArray random(1 << 20, '\0');
    QRandomGenerator gen(20240305);
    gen.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    const QByteArray files[] = { random, "errorkey=1\r\n[other]\r\n" };
    for (const QByteArray& bytes : files) {
        QFile f(offlinePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
        EXPECT_FALSE(QFile::exists(offlinePath()));
        const QStringList kept = filesBeside();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].startsWith(QStringLiteral("offline.log.unreadable-"))) << kept[0].toStdString();
        QFile keptFile(QDir(folder()).filePath(kept[0]));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_TRUE(keptFile.readAll() == bytes);
        keptFile.remove();
        const QStringList log = withoutConnectionCheck(textLogLines());
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(QStringLiteral("holds no readable record"))) << log[0].toStdString();
        QFile::remove(folder() + QStringLiteral("/app.log"));
    }
    EXPECT_EQ(count(), 0);
}

// Damaged records are skipped with one line in the text log; whole records around them are stored
// once, and none takes a value of the record before it.
TEST_P(FOffline, DamagedRecordsAreSkippedWithOneLogLine)
{
    const QString cut = record(2).section(QStringLiteral("\r\n"), 0, 5) + QStringLiteral("\r\n");
    const QString overlong
        = record(4).replace(QStringLiteral("message 4"), QString(OfflineLogFile::kMaxLineLength, u'x'));
    writeOffline(record(1) + cut + record(3) + overlong + record(5) + record(6).chopped(4));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 3);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_EQ(rows(QStringLiteral("systemparm, errorcodeparm")),
        (std::vector<QStringList> {
            { "rec 1", "message 1" }, { "rec 3", "message 3" }, { "rec 5", "message 5" } }));
    const QStringList log = withoutConnectionCheck(textLogLines());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("3 damaged record(s) skipped, starting at line 11, 27, 47")))
        << log[0].toStdString();
}

// A run that fails stores nothing, rolls back and keeps the file as it was.
TEST_P(FOffline, FailedRunsKeepTheFile)
{
    g_offline_log_file = std::nullopt; // the run's own error reports stay in the text log
    const struct {
        const char* what;
        QString file;
        std::function<void()> breakIt, mendIt;
    } cases[] = {
        { "save fails on the second record",
            record(1) + record(2, std::nullopt, QString(250, u'x')) + record(3), [] {}, [] {} },
        { "no key", record(1) + record(2), [&] { failing::removeErrorLogKeys(GetParam()); },
            [&] { failing::restoreErrorLogKeys(GetParam()); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeOffline(c.file);
        c.breakIt();
        EXPECT_EQ(f_offline(QStringLiteral("offline.log")), -1);
        c.mendIt();
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(offlineText(), c.file);
        EXPECT_TRUE(filesBeside().isEmpty());
    }
}

// f_log commits on sqlca when the replay reports an SQL error; the rows saved before are then
// permanent, together with the progress that names them, so the next run passes over them.
TEST_P(FOffline, RecordsCommittedByALogEntryAreNotReplayedAgain)
{
    writeOffline(record(1) + record(2, 1) + record(3));
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE users RENAME TO users_gone")));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), -1); // the Users lookup fails on record 2
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE users_gone RENAME TO users")));
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(count(QStringLiteral("systemparm = 'offline'")), 1); // the SQL error's own row
    EXPECT_EQ(count(QStringLiteral("systemparm LIKE 'rec %'")), 1);
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    for (const char* rec : { "rec 1", "rec 2", "rec 3" })
        EXPECT_EQ(count(QStringLiteral("systemparm = '%1'").arg(QString::fromLatin1(rec))), 1) << rec;
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_TRUE(filesBeside().isEmpty());
}

namespace {

// At the replay's commit the file set aside is swapped for a folder of its name, so that its
// delete fails; the file waits beside it to be put back.
QString g_asideFolder;

void swapAsideForAFolder(OfflineReplayStep step)
{
    if (step != OfflineReplayStep::Committed)
        return;
    QDir dir(g_asideFolder);
    for (const QString& name : dir.entryList({ QStringLiteral("offline.log.replay-*") }, QDir::Files)) {
        ASSERT_TRUE(dir.rename(name, name + QStringLiteral(".held")));
        ASSERT_TRUE(dir.mkdir(name));
    }
}

} // namespace

// A file whose records are committed but that cannot be deleted keeps its progress: the next run
// stores none of them again and deletes it.
TEST_P(FOffline, AStoredFileThatCannotBeDeletedIsNotStoredAgain)
{
    writeOffline(record(1) + record(2));
    g_asideFolder = folder();
    SetOfflineReplayHookForTesting(&swapAsideForAFolder);
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 2);
    SetOfflineReplayHookForTesting(nullptr);
    const QStringList log = textLogLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("its records are stored, but"))) << log[0].toStdString();

    // The file stayed where the run set it aside.
    QDir dir(folder());
    const QStringList held = dir.entryList({ QStringLiteral("offline.log.replay-*.held") }, QDir::Files);
    ASSERT_EQ(held.size(), 1);
    const QString aside = held[0].chopped(5);
    ASSERT_TRUE(dir.rmdir(aside));
    ASSERT_TRUE(dir.rename(held[0], aside));

    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    for (const char* rec : { "rec 1", "rec 2" })
        EXPECT_EQ(count(QStringLiteral("systemparm = '%1'").arg(QString::fromLatin1(rec))), 1) << rec;
    EXPECT_TRUE(filesBeside().isEmpty());
}
