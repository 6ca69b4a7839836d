// The offline road under load: entries made while the database is gone all reach the offline
// file and are stored exactly once by the replay, also when a replay is killed at any step.
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/log/OfflineLogFile.h"
#include "util/log/f_log.h"
#include "util/log/f_offline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>

class Reliability : public UtilTest { };
SQLTEST_BACKENDS(Reliability);

namespace {

constexpr int kEntries = 10000;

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
    EXPECT_EQ(offlineText().count(QStringLiteral("[errorlog]\r\n")), kEntries);
    restoreDatabase();
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), kEntries);
    EXPECT_EQ(count(), kEntries);
    EXPECT_EQ(distinctMessages(), kEntries);
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
    EXPECT_EQ(count(), kEntries);
}

namespace {

// The COMMIT went through, but its answer never came: the connection is gone, as when the
// server or the network fails right after the commit.
void loseTheAnswer()
{
    sqlca.disconnect();
    sqlca.SQLCode = -1;
    sqlca.SQLErrText = QStringLiteral("server closed the connection unexpectedly");
}

} // namespace

// An entry stored although f_log saw its COMMIT fail is in the offline file too; the replay passes
// over it, but still stores a record whose key went to another entry meanwhile, and a record of an
// older file without the key.
TEST_P(Reliability, AnEntryWhoseCommitAnswerWasLostIsReplayedOnlyIfMissing)
{
    SetLogCommitHookForTesting(&loseTheAnswer);
    f_log(QStringLiteral("1"), QStringLiteral("Load"), QStringLiteral("test"), QString(), QString(),
        QStringLiteral("  committed, answer lost "));
    SetLogCommitHookForTesting(nullptr);
    restoreDatabase();
    ASSERT_EQ(count(), 1);
    const QString lost = offlineText();
    ASSERT_EQ(lost.count(QStringLiteral("[errorlog]\r\n")), 1);
    QVariant key;
    ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT errorlogkey FROM errorlog"), {}, { &key }));
    ASSERT_TRUE(lost.contains(QStringLiteral("\r\nerrorlogkey=%1\r\n").arg(key.toInt())));

    // The same key with another message: the key an SQLite entry gave back, taken by a later one.
    QString reused = lost;
    reused.replace(QStringLiteral("answer lost"), QStringLiteral("rolled back"));
    // An older writer's record: no key line.
    QString older = lost;
    older.remove(QRegularExpression(QStringLiteral("errorlogkey=\\d+\r\n")));
    const struct {
        const char* what;
        QString file;
        int stored;
    } cases[] = {
        { "the row is in", lost, 0 },
        { "the key holds another entry", reused, 1 },
        { "a record without its key", older, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const long before = count();
        writeOffline(c.file);
        EXPECT_EQ(f_offline(QStringLiteral("offline.log")), c.stored);
        EXPECT_EQ(count(), before + c.stored);
        EXPECT_FALSE(QFile::exists(offlinePath()));
    }
}

namespace {

// The replaying child ends itself at the n-th time the replay reaches one step, after a COMMIT
// of its own when asked (as f_log makes one when it logs an SQL error during the run).
OfflineReplayStep g_killStep = OfflineReplayStep::SetAside;
int g_killAt = 1;
bool g_commitFirst = false;

void killAtStep(OfflineReplayStep step)
{
    if (step != g_killStep || --g_killAt > 0)
        return;
    // A COMMIT that fails ends the child without the kill, which its parent refuses.
    if (g_commitFirst && !sqlca.commit()) {
        std::fputs("the COMMIT before the kill failed\n", stdout);
        std::fflush(stdout);
        ::_exit(1);
    }
    std::fputs("killed at the step\n", stdout);
    std::fflush(stdout);
    ::raise(SIGKILL);
}

} // namespace

// The replaying process of the next test; skipped when run on its own.
TEST(ReliabilityChild, Replay)
{
    if (qEnvironmentVariableIsEmpty("RT_REPLAY_DBMS"))
        GTEST_SKIP() << "runs only as a child of ReplayKilledAtAnyStepStoresNothingTwice";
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
    g_killStep = OfflineReplayStep(qEnvironmentVariableIntValue("RT_REPLAY_KILL_STEP"));
    g_killAt = qEnvironmentVariableIntValue("RT_REPLAY_KILL_AT");
    g_commitFirst = qEnvironmentVariableIntValue("RT_REPLAY_COMMIT_FIRST") != 0;
    SetOfflineReplayHookForTesting(&killAtStep);
    f_offline(QStringLiteral("offline.log"));
}

// A replay killed at any step, also after a COMMIT made midway and again while it takes on what the
// killed one left, is finished by the next run with every record stored exactly once. The kills
// happen at steps the replay reaches for certain, so the test passes on any build and any load.
TEST_P(Reliability, ReplayKilledAtAnyStepStoresNothingTwice)
{
    struct Kill {
        OfflineReplayStep step;
        int at;
        bool commitFirst;
    };
    const struct {
        const char* what;
        std::vector<Kill> kills;
    } cases[] = {
        { "after the file is set aside", { { OfflineReplayStep::SetAside, 1, false } } },
        { "inside the transaction", { { OfflineReplayStep::RecordSaved, 5, false } } },
        { "before the commit", { { OfflineReplayStep::BeforeCommit, 1, false } } },
        { "between the commit and the clean-up", { { OfflineReplayStep::Committed, 1, false } } },
        { "after the file is deleted", { { OfflineReplayStep::Deleted, 1, false } } },
        { "after a commit midway, then again before the clean-up",
            { { OfflineReplayStep::RecordSaved, 4, true }, { OfflineReplayStep::RecordSaved, 3, true },
                { OfflineReplayStep::Committed, 1, false } } },
    };
    constexpr int kRecords = 20;
    constexpr int kMoreEachKill = 3; // new entries appended after every kill
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM errorlog")));
        ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM offlinereplay")));
        ASSERT_TRUE(sqlca.commit());
        int written = 0;
        const auto appendRecords = [&](int n) {
            QString text;
            for (int i = 0; i < n; ++i, ++written)
                text += OfflineLogFile::format({ 1, std::nullopt, std::nullopt,
                    QStringLiteral("01/02/2024 10:00:00"), QStringLiteral("Load"), std::nullopt, std::nullopt,
                    std::nullopt, QStringLiteral("record %1").arg(written) });
            ASSERT_TRUE(OfflineLogFile::append(offlinePath(), text));
        };
        appendRecords(kRecords);

        for (const Kill& kill : c.kills) {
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
            env.insert(QStringLiteral("RT_REPLAY_KILL_STEP"), QString::number(int(kill.step)));
            env.insert(QStringLiteral("RT_REPLAY_KILL_AT"), QString::number(kill.at));
            env.insert(QStringLiteral("RT_REPLAY_COMMIT_FIRST"), kill.commitFirst ? "1" : "0");
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--gtest_filter=ReliabilityChild.Replay") });
            ASSERT_TRUE(child.waitForStarted());
            ASSERT_TRUE(child.waitForFinished(120000));
            const QByteArray output = child.readAllStandardOutput();
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
            ASSERT_TRUE(output.contains("killed at the step")) << output.toStdString();
            appendRecords(kMoreEachKill);
        }

        EXPECT_GE(f_offline(QStringLiteral("offline.log")), 0);
        EXPECT_EQ(count(), written);
        EXPECT_EQ(distinctMessages(), written);
        EXPECT_EQ(QDir(folder()).entryList({ QStringLiteral("offline.log*") }, QDir::Files),
            QStringList { QStringLiteral("offline.log.lock") });
        EXPECT_EQ(f_offline(QStringLiteral("offline.log")), 0);
        EXPECT_EQ(count(), written);
    }
}
