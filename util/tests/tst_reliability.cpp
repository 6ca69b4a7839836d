// The offline road under load: entries made while the database is gone all reach the offline
// file and are stored exactly once by the replay, also when a replay is killed midway.
#include "UtilTestFixture.h"

#include "util/OfflineLogFile.h"
#include "util/f_log.h"
#include "util/f_offline.h"
#include "util/globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

// Reliability adds nothing to UtilTest; it gives these parameterised tests their own name.
class Reliability : public UtilTest { };
UTIL_BACKENDS(Reliability);

namespace {

constexpr int kEntries = 10000;

// Every entry carries a unique message, so when the distinct count equals count(), no entry was
// stored twice and none was lost.
long distinctMessages()
{
    QVariant n;
    sqlca.selectInto(QStringLiteral("SELECT count(DISTINCT errorcodeparm) FROM errorlog"), {}, { &n });
    return n.toInt();
}

} // namespace

TEST_P(Reliability, EntriesWhileTheDatabaseIsGoneAreReplayedExactlyOnce)
{
    g_log_generations = 50;
    loseDatabase(); // every statement now fails as on a stopped server
    for (int i = 0; i < kEntries; ++i)
        f_log(QStringLiteral("1"), QStringLiteral("Load"), QStringLiteral("test"), QString(), QString(),
            QStringLiteral("entry %1").arg(i));
    // Each entry that failed to reach the database wrote exactly one section header into the
    // offline file.
    EXPECT_EQ(offlineText().count(QStringLiteral("[errorlog]\r\n")), kEntries);
    restoreDatabase();
    // f_offline returns the number of records it stored. After a full replay the file is gone, so
    // a second replay stores 0 and leaves the table unchanged.
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), kEntries);
    EXPECT_EQ(count(), kEntries);
    EXPECT_EQ(distinctMessages(), kEntries);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    EXPECT_EQ(count(), kEntries);
}

// The replaying process of the next test; skipped when run on its own.
TEST(ReliabilityChild, Replay)
{
    // The parent sets RT_REPLAY_DBMS, so the test runs only when the parent starts it as a child
    // process.
    if (qEnvironmentVariableIsEmpty("RT_REPLAY_DBMS"))
        GTEST_SKIP() << "runs only as a child of ReplayKilledMidwayStoresNothingTwice";
    // The child is a fresh process, so it rebuilds the parent's connection settings from the
    // environment.
    sqlca.DBMS = qEnvironmentVariable("RT_REPLAY_DBMS");
    sqlca.Database = qEnvironmentVariable("RT_REPLAY_DATABASE");
    sqlca.ServerName = qEnvironmentVariable("RT_REPLAY_SERVER");
    sqlca.LogID = qEnvironmentVariable("RT_REPLAY_LOGID");
    sqlca.LogPass = qEnvironmentVariable("RT_REPLAY_LOGPASS");
    sqlca.DBParm = qEnvironmentVariable("RT_REPLAY_DBPARM");
    ASSERT_TRUE(sqlca.connect());
    qputenv("QUORVANTA_REGISTRY", qgetenv("RT_REPLAY_REGISTRY"));
    g_registry_root = qEnvironmentVariable("RT_REPLAY_ROOT");
    g_offline_log_file = std::nullopt;
    f_offline(QStringLiteral("offline.log"));
}

TEST_P(Reliability, ReplayKilledMidwayStoresNothingTwice)
{
    // 20000 records are written so that the replay can be killed partway through. The check after
    // the kill fails the test if the offline file is already gone, meaning the child finished
    // first.
    constexpr int kRecords = 20000;
    QString text;
    for (int i = 0; i < kRecords; ++i)
        text += OfflineLogFile::format(
            { 1, std::nullopt, std::nullopt, QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("Load"),
                std::nullopt, std::nullopt, std::nullopt, QStringLiteral("record %1").arg(i) });
    writeOffline(text);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RT_REPLAY_DBMS"), sqlca.DBMS);
    env.insert(QStringLiteral("RT_REPLAY_DATABASE"), sqlca.Database);
    env.insert(QStringLiteral("RT_REPLAY_SERVER"), sqlca.ServerName);
    env.insert(QStringLiteral("RT_REPLAY_LOGID"), sqlca.LogID);
    env.insert(QStringLiteral("RT_REPLAY_LOGPASS"), sqlca.LogPass);
    env.insert(QStringLiteral("RT_REPLAY_DBPARM"), sqlca.DBParm);
    env.insert(QStringLiteral("RT_REPLAY_REGISTRY"), qEnvironmentVariable("QUORVANTA_REGISTRY"));
    env.insert(QStringLiteral("RT_REPLAY_ROOT"), g_registry_root);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ReliabilityChild.Replay") });
    ASSERT_TRUE(child.waitForStarted());
    // The child is killed after 700 ms, in the middle of its replay; waitForFinished then reaps
    // it.
    QThread::msleep(700);
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(QFile::exists(offlinePath())) << "the replay ended before it could be killed";

    // The parent's replay must report all kRecords, and the table must hold exactly kRecords rows
    // with as many distinct messages. Whatever the killed child had written is therefore neither
    // doubled nor lost.
    const int stored = f_offline(QStringLiteral("offline.log"));
    EXPECT_EQ(stored, kRecords);
    EXPECT_EQ(count(), kRecords);
    EXPECT_EQ(distinctMessages(), kRecords);
}
