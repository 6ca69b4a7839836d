#include "util/tests/UtilTestFixture.h"

#include "util/database/f_check_database_connection.h"
#include "util/database/u_trans_orafunc.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"

#include <QFile>
#include <QObject>
#include <QThread>

namespace {

// Stands in for the application frame: counts the notices it receives.
class FrameProbe : public QObject {
    Q_OBJECT
public:
    int reconnected = 0;
    Q_INVOKABLE void ue_database_reconnected() { ++reconnected; }
};

int linesWith(const QStringList& log, const QString& text)
{
    int n = 0;
    for (const QString& line : log)
        n += line.contains(text) ? 1 : 0;
    return n;
}

const QString kCheck = QStringLiteral("  > f_check_database_connection - f_check_database_connection    > ");
const QString kZoneSet = QStringLiteral("DEMO time zone set.  > util - f_settimezone    > ");
const QString kSecondZoneSet = QStringLiteral("> trelm_main - u_trans_orafunc.f_settimezone    > ");

class CheckConnection : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useDemoTimeZoneNode();
        g_frame = &m_frame;
        rt::discardPostedEvents();
    }
    void TearDown() override
    {
        g_second_transaction.reset();
        g_frame = nullptr;
        rt::discardPostedEvents();
        UtilTest::TearDown();
    }
    void clearLog() const { QFile::remove(m_dir.filePath(QStringLiteral("app.log"))); }
    bool pg() const { return GetParam() == sqltest::Kind::Postgres; }

    // Ends sqlca's session under it: on PostgreSQL the server ends it from another connection
    // (and the next statement finds the connection gone); SQLite has no server, so the
    // connection is closed.
    void cutSession()
    {
        if (!pg()) {
            sqlca.disconnect();
            return;
        }
        QVariant pid;
        ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
        sql::Transaction killer;
        m_db->configure(killer);
        killer.AutoCommit = true;
        ASSERT_TRUE(killer.connect()) << killer.SQLErrText.toStdString();
        QVariant done;
        ASSERT_TRUE(killer.selectInto(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid }, { &done }));
        ASSERT_TRUE(done.toBool());
        for (int i = 0; i < 100; ++i) { // the server ends the session asynchronously
            QVariant n;
            killer.selectInto(
                QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), { pid }, { &n });
            if (n.toInt() == 0)
                return;
            QThread::msleep(20);
        }
        FAIL() << "the session did not end";
    }
    long departments(sql::Transaction& t, int key)
    {
        QVariant n;
        t.selectInto(
            QStringLiteral("SELECT count(*) FROM department WHERE departmentkey = ?"), { key }, { &n });
        return n.isNull() ? -1 : n.toInt();
    }

    FrameProbe m_frame;
};
SQLTEST_BACKENDS(CheckConnection);

TEST_P(CheckConnection, HealthyConnectionIsOnlyTested)
{
    g_database_connected = false;
    g_second_transaction = std::make_unique<u_trans_orafunc>(); // left alone: not connected
    clearLog();
    bool reconnected = true;
    EXPECT_EQ(f_check_database_connection(QStringLiteral("caller"), reconnected), 1);
    EXPECT_FALSE(reconnected);
    EXPECT_FALSE(g_database_connected);
    EXPECT_FALSE(g_second_transaction->isConnected());
    EXPECT_EQ(rt::pendingPostedEvents(), 0);
    const QStringList log = textLogLines();
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(
        log[0].contains(QStringLiteral(" -2-   Database Connection - Database connection - ok.") + kCheck))
        << log[0].toStdString();
    EXPECT_EQ(count(), 0);
}

// A session that ended under the application is re-established with its zone, the frame is told
// after the caller has returned, and the second transaction (when there is one) gets a new
// session with its own zone. The unit that was open on the lost session is not committed.
TEST_P(CheckConnection, LostSessionIsReestablished)
{
    for (const bool second : { false, true }) {
        SCOPED_TRACE(second ? "with a second transaction" : "without a second transaction");
        if (second) {
            g_second_transaction = std::make_unique<u_trans_orafunc>();
            ASSERT_TRUE(g_second_transaction->connect());
            g_second_transaction->disconnect(); // as lost; the check connects it again
        }
        g_database_connected = false;
        m_frame.reconnected = 0;
        ASSERT_TRUE(sqlca.execute(QStringLiteral(
            "INSERT INTO department (departmentkey, department_name) VALUES (77, 'open unit')")));
        cutSession();
        clearLog();

        bool reconnected = false;
        EXPECT_EQ(f_check_database_connection(QStringLiteral("caller"), reconnected), 1);

        EXPECT_TRUE(reconnected);
        EXPECT_TRUE(g_database_connected);
        ASSERT_TRUE(sqlca.isConnected());
        const QStringList log = textLogLines();
        EXPECT_EQ(
            linesWith(log,
                QStringLiteral(" -1-   Database Connection - Database connection re-established.") + kCheck),
            1)
            << log.join(u'\n').toStdString();
        EXPECT_EQ(linesWith(log, kCheck), 1);
        EXPECT_EQ(linesWith(log, kZoneSet), 1) << log.join(u'\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("errorcodeparm = 'Database connection re-established.'")),
            1); // on the new session
        EXPECT_EQ(departments(sqlca, 77), 0);
        if (second) {
            EXPECT_TRUE(g_second_transaction->isConnected());
            EXPECT_EQ(linesWith(log, kSecondZoneSet), 1) << log.join(u'\n').toStdString();
            EXPECT_EQ(departments(*g_second_transaction, 77), 0);
        } else {
            EXPECT_EQ(linesWith(log, kSecondZoneSet), 0);
        }
        // The notice is queued, not delivered inside the check.
        EXPECT_EQ(m_frame.reconnected, 0);
        EXPECT_EQ(rt::processPostedEvents(), 1);
        EXPECT_EQ(m_frame.reconnected, 1);
        ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM errorlog")));
        ASSERT_TRUE(sqlca.commit());
    }
}

// A second transaction that cannot connect again does not stop the check: sqlca is back, and
// the second transaction's failure is in the log through its own error hook.
TEST_P(CheckConnection, SecondTransactionThatCannotReconnect)
{
    g_second_transaction = std::make_unique<u_trans_orafunc>();
    g_second_transaction->DBMS = QStringLiteral("none");
    cutSession();
    clearLog();
    bool reconnected = false;
    int result = 0;
    EXPECT_NO_THROW(result = f_check_database_connection(QStringLiteral("caller"), reconnected));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(sqlca.isConnected());
    EXPECT_FALSE(g_second_transaction->isConnected());
    const QString log = textLogLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Error in u_trans_orafunc_2020 - db code: 12541")))
        << log.toStdString();
}

// A server that cannot be reached: -1, the database's code and trimmed text in the log, and
// nothing else touched. On SQLite the profile names no usable database interface, which the
// database layer reports with the same code.
TEST_P(CheckConnection, UnreachableServer)
{
    g_second_transaction = std::make_unique<u_trans_orafunc>(); // not connected, and stays so
    g_database_connected = true;
    cutSession();
    if (pg()) {
        sqlca.ServerName = QStringLiteral("127.0.0.1");
        sqlca.DBParm = QStringLiteral("port=1 connect_timeout=5");
    } else {
        sqlca.DBMS = QStringLiteral("none");
    }
    // What the database layer answers for this profile.
    sql::Transaction probe;
    probe.DBMS = sqlca.DBMS;
    probe.ServerName = sqlca.ServerName;
    probe.Database = sqlca.Database;
    probe.LogID = sqlca.LogID;
    probe.LogPass = sqlca.LogPass;
    probe.DBParm = sqlca.DBParm;
    ASSERT_FALSE(probe.connect());
    ASSERT_EQ(probe.SQLDBCode, 12541);
    clearLog();

    bool reconnected = true;
    EXPECT_EQ(f_check_database_connection(QStringLiteral("caller"), reconnected), -1);

    EXPECT_FALSE(reconnected);
    EXPECT_FALSE(g_database_connected);
    const QString log = textLogLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral(" -1-   Database Connection - Database connection lost (12541 - ")
        + rt::Trim(probe.SQLErrText) + QStringLiteral(")") + kCheck))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("re-established")));
    EXPECT_FALSE(log.contains(kZoneSet));
    EXPECT_FALSE(log.contains(kSecondZoneSet));
    EXPECT_FALSE(g_second_transaction->isConnected());
    EXPECT_EQ(rt::pendingPostedEvents(), 0);
    EXPECT_EQ(m_frame.reconnected, 0);
    restoreDatabase();
}

} // namespace

#include "tst_f_check_database_connection.moc"
