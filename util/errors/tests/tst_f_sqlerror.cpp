#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/UtilTestFixture.h"

#include "util/database/u_trans_orafunc.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/core/Halt.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/tests/HeldByAnotherWorkstation.h"

#include <QCoreApplication>

namespace {

const QString kMessage = QStringLiteral("  Error selecting from Users table. ");

class FSqlError : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        ErrorWindowStandIn::install();
        rt::setHaltHandler([this] {
            ++m_halts;
            m_rowsAtHalt = count();
        });
    }
    void TearDown() override
    {
        rt::setHaltHandler({});
        ErrorWindowStandIn::uninstall();
        UtilTest::TearDown();
    }
    // The SQL error rows: category, component, message.
    std::vector<QStringList> reports()
    {
        return rows(QStringLiteral("systemparm, subsystemparm, errorcodeparm"));
    }

    int m_halts = 0;
    long m_rowsAtHalt = -1;
};
SQLTEST_BACKENDS(FSqlError);

// Only a failure is reported (a null code counts as one), and not while the switch is on. The
// report goes to the router first and carries the code and text of the failed statement,
// although the router's connection check runs a statement of its own on the same transaction.
TEST_P(FSqlError, WhatIsReported)
{
    const struct {
        const char* what;
        std::optional<long> code;
        rt::Nullable<bool> errorsOff;
        bool reported;
    } cases[] = {
        { "success", 0L, std::nullopt, false },
        { "no row", 100L, std::nullopt, false },
        { "failure", -1L, std::nullopt, true },
        { "failure with the switch off", -1L, false, true },
        { "failure with the switch on", -1L, true, false },
        { "null code", std::nullopt, std::nullopt, true },
        { "null code with the switch on", std::nullopt, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication::processEvents(); // each case is an action of its own
        ErrorWindowStandIn::opened.clear();
        const long before = count();
        g_sql_errors_off = c.errorsOff;
        sqlca.SQLCode = c.code;
        sqlca.SQLDBCode = 70000; // a code beyond 16 bits is written in full
        sqlca.SQLErrText = QStringLiteral("  table or view does not exist  ");

        f_sqlerror(sqlca, kMessage, QStringLiteral("f_has_rights"));

        g_sql_errors_off = std::nullopt;
        EXPECT_EQ(count(), before + (c.reported ? 1 : 0));
        EXPECT_EQ(ErrorWindowStandIn::opened.size(), c.reported ? 1u : 0u);
        if (!c.reported)
            continue;
        const str_error_handler& r = ErrorWindowStandIn::opened.front();
        EXPECT_EQ(r.error_kind, QStringLiteral("sql"));
        EXPECT_EQ(r.trans, &sqlca);
        EXPECT_EQ(r.app_message, kMessage); // untrimmed to the router
        EXPECT_EQ(r.script_name, "f_has_rights");
        EXPECT_EQ(reports().back(),
            (QStringList { "f_has_rights", "SQL Error",
                "Error selecting from Users table. (70000) table or view does not exist" }));
    }
    EXPECT_EQ(m_halts, 0);
}

// What a refused statement carried never reaches the text log or the error-log table: a
// password refused by a unique key, written as a literal and bound, reported through f_sqlerror
// and through the transaction class's own dberror entry.
TEST_P(FSqlError, RefusedValuesReachNoLog)
{
    const QString literal = QStringLiteral("Lit3ralPw0rd");
    const QString bound = QStringLiteral("B0undPw0rd");
    ASSERT_TRUE(
        sqlca.execute(QStringLiteral("CREATE TABLE pwprobe (k INTEGER PRIMARY KEY, pw VARCHAR(40) UNIQUE)")));
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO pwprobe VALUES (1, 'Lit3ralPw0rd')")));
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO pwprobe VALUES (2, ?)"), { bound }));
    ASSERT_TRUE(sqlca.commit());
    const long before = count();

    u_trans_orafunc own;
    own.AutoCommit = true; // holds no lock while its dberror entry is written on sqlca
    ASSERT_TRUE(own.connect());
    EXPECT_FALSE(own.execute(QStringLiteral("INSERT INTO pwprobe VALUES (3, 'Lit3ralPw0rd')")));
    EXPECT_FALSE(own.execute(QStringLiteral("INSERT INTO pwprobe VALUES (?, ?)"), { 3, bound }));
    EXPECT_FALSE(sqlca.execute(QStringLiteral("INSERT INTO pwprobe VALUES (3, 'Lit3ralPw0rd')")));
    f_sqlerror(sqlca, QStringLiteral("Error saving the password."), QStringLiteral("f_caller"));
    EXPECT_FALSE(sqlca.execute(QStringLiteral("INSERT INTO pwprobe VALUES (?, ?)"), { 3, bound }));
    f_sqlerror(sqlca, QStringLiteral("Error saving the password."), QStringLiteral("f_caller"));

    EXPECT_EQ(count(), before + 4);
    const QString logged = textLogLines().join(u'\n');
    QString stored;
    for (const QStringList& row : rows(QStringLiteral("systemparm, subsystemparm, componentparm, "
                                                      "subcomponentparm, errorcodeparm")))
        stored += row.join(u'|') + u'\n';
    for (const QString& secret : { literal, bound }) {
        EXPECT_FALSE(logged.contains(secret)) << logged.toStdString();
        EXPECT_FALSE(stored.contains(secret)) << stored.toStdString();
    }
    if (GetParam() == sqltest::Kind::Postgres) {
        EXPECT_EQ(stored.count(QStringLiteral("duplicate key value violates unique constraint")), 4)
            << stored.toStdString();
        EXPECT_EQ(stored.count(QStringLiteral("SQLSTATE 23505")), 4) << stored.toStdString();
    }
}

// Only "shutdown" halts, and only after the entry was written.
TEST_P(FSqlError, AnswersOfTheRouter)
{
    const struct {
        const char* what;
        std::optional<QString> answer;
        int halts;
    } cases[] = {
        { "ignore", QStringLiteral("ignore"), 0 },
        { "no answer", std::nullopt, 0 },
        { "another text", QStringLiteral("Shutdown"), 0 },
        { "shutdown", QStringLiteral("shutdown"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoreApplication::processEvents(); // each case is an action of its own
        m_halts = 0;
        m_rowsAtHalt = -1;
        ErrorWindowStandIn::answer = c.answer;
        const long before = count();
        sqlca.SQLCode = -1L;
        f_sqlerror(sqlca, kMessage, QStringLiteral("f_caller"));
        EXPECT_EQ(count(), before + 1);
        EXPECT_EQ(m_halts, c.halts);
        if (c.halts) {
            EXPECT_EQ(m_rowsAtHalt, before + 1);
        }
    }
}

// A statement that failed because the connection was gone: the router reconnects silently (one
// box, no window, no halt) and the entry reaches the table through the new connection with the
// failed statement's code.
// A statement that another workstation's change kept waiting on SQLite, which holds the whole file:
// the log entries that report it (the transaction's own dberror line and the report's) do not wait
// for the same held file again (sqlca, which writes the log, would wait ten minutes here). They go to
// the offline file at once, not to the error log.
TEST_P(FSqlError, TheEntryOfABusyFailureDoesNotWaitForTheHeldFileAgain)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server holds rows, not the database: the entry is stored as ever";
    sqlca.disconnect();
    sqlca.DBParm = QStringLiteral("lock_wait=600");
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    u_trans_orafunc second;
    second.DBParm = QStringLiteral("lock_wait=0.2");
    ASSERT_TRUE(second.connect()) << second.SQLErrText.toStdString();
    {
        const sqltest::HeldByAnotherWorkstation held(
            *m_db, QStringLiteral("UPDATE users SET username = username WHERE userkey = 2"));
        ASSERT_TRUE(held.holds());
        EXPECT_FALSE(second.execute(QStringLiteral("UPDATE users SET username = 'mine' WHERE userkey = 2")));
        ASSERT_EQ(second.SQLErrKind, rt::DbErrorKind::Busy);
        f_sqlerror(second, kMessage, QStringLiteral("f_caller"));
        EXPECT_TRUE(offlineText().contains(QStringLiteral("Error selecting from Users table. (54)")))
            << offlineText().toStdString();
    }
    EXPECT_TRUE(offlineText().contains(QStringLiteral("Error in u_trans_orafunc_2020 - db code: 54")))
        << offlineText().toStdString();
    EXPECT_EQ(count(), 0) << "the entries wait for the replay in the offline file";
    second.disconnect();
}

TEST_P(FSqlError, SilentReconnect)
{
    rt::ScriptedMessageBoxes boxes;
    sqlca.disconnect();
    EXPECT_FALSE(sqlca.execute(QStringLiteral("UPDATE users SET username = username")));
    const QString expected
        = QStringLiteral("Error updating Users table. (%1) %2").arg(sqlca.SQLDBCode).arg(sqlca.SQLErrText);
    ASSERT_NE(sqlca.SQLDBCode, 0);

    f_sqlerror(sqlca, QStringLiteral("Error updating Users table."), QStringLiteral("f_caller"));

    EXPECT_EQ(boxes.asked().size(), 1);
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
    EXPECT_EQ(m_halts, 0);
    ASSERT_TRUE(sqlca.isConnected());
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(reports().back(), (QStringList { "f_caller", "SQL Error", expected }));
}

} // namespace
