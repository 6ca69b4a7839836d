// The wait limits read from DBParm: what is taken, what the driver still gets, and what is refused
// (a refused limit refuses the connect, naming the setting, rather than waiting for ever or not at
// all).
#include "platform/sql/Transaction.h"
#include "platform/sql/WaitLimits.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using sql::WaitLimits;

TEST(WaitLimits, AreTakenFromDBParmAndTheRestGoesToTheDriver)
{
    const int lock = WaitLimits::kDefaultLockWaitMs;
    const int answer = WaitLimits::kDefaultAnswerWaitMs;
    const struct {
        const char* dbParm;
        int lockMs, answerMs; // -1: refused
        const char* driver; // the options the driver gets, or a word of the refusal
    } cases[] = {
        { "", lock, answer, "" },
        { "port=5432", lock, answer, "port=5432" },
        { "port=5432;lock_wait=5;answer_wait=20", 5000, 20000, "port=5432" },
        { " LOCK_WAIT = 0.25 ;port=1;sslmode=disable", 250, answer, "port=1;sslmode=disable" },
        { "answer_wait=3600;connect_timeout=4", lock, 3600000, "connect_timeout=4" },
        { "lock_wait=1;lock_wait=2", 2000, answer, "" }, // the last one counts, as in the driver
        { "lock_wait=abc", -1, -1, "lock_wait" },
        { "port=1;answer_wait=", -1, -1, "answer_wait" },
        { "lock_wait=0", -1, -1, "lock_wait" },
        { "lock_wait=0.01", -1, -1, "lock_wait" },
        { "answer_wait=3601", -1, -1, "answer_wait" },
        { "answer_wait=nan", -1, -1, "answer_wait" },
        { "lock_wait=-5", -1, -1, "lock_wait" },
        // The lock wait ends before the statement's limit: a default gives way to a limit given,
        // two given the other way round are refused, naming both.
        { "answer_wait=5", 2500, 5000, "" },
        { "answer_wait=0.2", 100, 200, "" },
        { "lock_wait=40;port=1", 40000, 80000, "port=1" },
        { "lock_wait=4.9;answer_wait=5", 4900, 5000, "" },
        { "lock_wait=60;answer_wait=5", -1, -1,
            "lock_wait (60 seconds) must be shorter than answer_wait (5 seconds)" },
        { "answer_wait=5;lock_wait=5", -1, -1, "answer_wait (5 seconds)" },
        // A default gives way to keep a limit given alone at least twice the lock wait: the lock
        // wait is half a given answer_wait under 20 seconds, the answer_wait twice a given lock
        // wait over 15.
        { "answer_wait=15", 7500, 15000, "" },
        { "answer_wait=19.8", 9900, 19800, "" },
        { "answer_wait=20", lock, 20000, "" },
        { "answer_wait=25", lock, 25000, "" },
        { "lock_wait=15", 15000, answer, "" },
        { "lock_wait=16", 16000, 32000, "" },
        { "lock_wait=20", 20000, 40000, "" },
        // A limit given alone leaves the other its range: the one it gives way to stays in it.
        { "lock_wait=1800", 1800000, 3600000, "" },
        { "lock_wait=2716", 2716000, 3600000, "" },
        { "lock_wait=3600", -1, -1, "lock_wait (3600 seconds) is too long" },
        { "answer_wait=0.1", -1, -1, "answer_wait (0.1 seconds) is too short" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbParm);
        WaitLimits limits;
        QString driver, error;
        const bool taken = WaitLimits::take(QString::fromLatin1(c.dbParm), limits, driver, error);
        if (c.lockMs < 0) {
            EXPECT_FALSE(taken);
            EXPECT_TRUE(error.contains(QLatin1String(c.driver))) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(taken) << error.toStdString();
        EXPECT_EQ(limits.lockWaitMs, c.lockMs);
        EXPECT_EQ(limits.answerWaitMs, c.answerMs);
        EXPECT_EQ(driver, QLatin1String(c.driver));
    }
}

TEST(WaitLimits, ARefusedLimitRefusesTheConnect)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = dir.filePath(QStringLiteral("limits.db"));
    t.DBParm = QStringLiteral("lock_wait=soon");
    EXPECT_FALSE(t.connect());
    EXPECT_EQ(t.SQLCode, -1);
    EXPECT_TRUE(t.SQLErrText.contains(QStringLiteral("lock_wait"))) << t.SQLErrText.toStdString();
    EXPECT_FALSE(t.isConnected());
    t.DBParm = QStringLiteral("lock_wait=2");
    EXPECT_TRUE(t.connect()) << t.SQLErrText.toStdString();
}

} // namespace
