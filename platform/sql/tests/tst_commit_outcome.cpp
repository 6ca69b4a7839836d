// A COMMIT whose answer a crash of the server cut, on a PostgreSQL cluster of the test's own: the
// server is killed and started again (scripts/pg-cluster.sh restart), or the session's own server
// process is killed (the server then starts its processes afresh, keeping its start). The COMMIT
// waits in a deferred trigger when the crash comes (CommitStall), and nothing of the transaction
// has reached the server's log (its writer is slowed: sqltest::delayLogWriter), so the server
// hands the transaction's id out again after the crash. In the step between the lost answer and
// the question, another workstation takes that id and commits, or keeps it open, or nobody takes
// it. What the question answers, what commit() says, and what is stored.
#include "platform/sql/tests/CommitStall.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include "platform/sql/CommitOutcome.h"
#include "platform/sql/Transaction.h"
#include "testsupport/PgClusterOutage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

class CommitOutcomeAfterACrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_outage.available())
            GTEST_SKIP() << "needs a PostgreSQL cluster of its own (scripts/pg-cluster.sh run)";
        const QString slowed
            = sqltest::delayLogWriter([this](QString* error) { return m_outage.restart(error); });
        ASSERT_TRUE(slowed.isEmpty()) << slowed.toStdString();
        db = std::make_unique<sqltest::TestDatabase>(sqltest::Kind::Postgres);
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        sql::Transaction t;
        db->configure(t);
        ASSERT_TRUE(t.connect()
            && t.runScript(QStringLiteral("CREATE TABLE t_outcome (k INTEGER PRIMARY KEY, v VARCHAR(20));"
                                          "INSERT INTO t_outcome VALUES (1, 'before'), (2, 'before');"))
            && t.commit())
            << t.SQLErrText.toStdString();
        QString error;
        ASSERT_TRUE(sqltest::CommitStall::install(*db, QStringLiteral("t_outcome"), error))
            << error.toStdString();
    }

    QString stored(int k) const
    {
        sql::Transaction t;
        db->configure(t);
        QVariant v;
        EXPECT_TRUE(t.connect()
            && t.selectInto(QStringLiteral("SELECT v FROM t_outcome WHERE k = :k"), { k }, { &v }))
            << t.SQLErrText.toStdString();
        return v.toString();
    }

    testsupport::PgClusterOutage m_outage;
    std::unique_ptr<sqltest::TestDatabase> db;
};

// Before the crash nothing of the transaction was logged, so it never committed: an id the server
// has not handed out again is "in the future", one still open is another's, both not stored. One
// that another transaction committed under it is past telling (the server would say "committed"
// of the transaction's own COMMIT had it reached the log): never taken as stored.
TEST_F(CommitOutcomeAfterACrash, IsToldByTheRunOfTheServerNotByTheIdAlone)
{
    using sql::CommitOutcome;
    enum class Crash { ServerRestarted, ProcessKilled };
    enum class Then { NobodyTakesTheId, TakenAndCommitted, TakenAndOpen };
    const struct {
        const char* what;
        Crash crash;
        Then then;
        CommitOutcome outcome;
        const char* says; // in SQLErrText
    } cases[] = {
        { "restarted, the id not handed out again yet", Crash::ServerRestarted, Then::NobodyTakesTheId,
            CommitOutcome::NotCommitted, "the database did not store the transaction" },
        { "restarted, the id taken by a transaction that committed", Crash::ServerRestarted,
            Then::TakenAndCommitted, CommitOutcome::CannotTell,
            "the database was restarted since and cannot tell whether it stored the transaction" },
        { "restarted, the id taken by a transaction still open", Crash::ServerRestarted, Then::TakenAndOpen,
            CommitOutcome::NotCommitted, "the database did not store the transaction" },
        { "its process killed, the id taken by a transaction that committed", Crash::ProcessKilled,
            Then::TakenAndCommitted, CommitOutcome::CannotTell,
            "the database was restarted since and cannot tell whether it stored the transaction" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sql::Transaction reset;
        db->configure(reset);
        ASSERT_TRUE(reset.connect() && reset.execute(QStringLiteral("UPDATE t_outcome SET v = 'before'"))
            && reset.commit())
            << reset.SQLErrText.toStdString();
        sql::Transaction w;
        db->configure(w);
        ASSERT_TRUE(w.connect()) << w.SQLErrText.toStdString();
        QVariant pid;
        ASSERT_TRUE(w.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
        ASSERT_TRUE(w.execute(QStringLiteral("UPDATE t_outcome SET v = 'mine' WHERE k = 1")));
        QString crashed;
        sqltest::CommitStall stall(*db, pid.toLongLong(), [&] {
            if (c.crash == Crash::ServerRestarted) {
                if (!m_outage.restart(&crashed) && crashed.isEmpty())
                    crashed = QStringLiteral("the restart failed");
            } else if (::kill(pid_t(pid.toLongLong()), SIGKILL) != 0) {
                crashed = QStringLiteral("the process was not killed");
            }
        });
        sql::Transaction other;
        {
            const sql::CommitAnswerLostStep step([&] {
                EXPECT_TRUE(stall.held()) << "the crash came while the COMMIT waited";
                EXPECT_TRUE(crashed.isEmpty()) << crashed.toStdString();
                EXPECT_TRUE(sqltest::serverAnswers(*db));
                if (c.then == Then::NobodyTakesTheId)
                    return;
                EXPECT_EQ(sqltest::beginAnother(
                              *db, other, QStringLiteral("UPDATE t_outcome SET v = 'theirs' WHERE k = 2")),
                    w.lastCommit().transaction.id)
                    << "the id handed out again";
                if (c.then == Then::TakenAndCommitted) {
                    EXPECT_TRUE(other.commit()) << other.SQLErrText.toStdString();
                }
            });
            EXPECT_FALSE(w.commit());
        }
        EXPECT_TRUE(w.lastCommit().answerLost);
        EXPECT_EQ(w.lastCommit().outcome, c.outcome);
        EXPECT_EQ(w.SQLDBCode, 3113);
        EXPECT_TRUE(w.SQLErrText.contains(QLatin1String(c.says))) << w.SQLErrText.toStdString();
        EXPECT_EQ(w.askCommitOutcome(w.lastCommit().transaction), c.outcome) << "asked again, the same";
        if (c.then == Then::TakenAndOpen) {
            EXPECT_TRUE(other.rollback());
        }
        EXPECT_EQ(stored(1), QStringLiteral("before")) << "never stored";
        EXPECT_EQ(stored(2), c.then == Then::TakenAndCommitted ? u"theirs" : u"before");
    }
}

} // namespace
