/*
 * Tests the three session time-zone functions on each backend by running them on sqlca. Each case
 * checks the text log, the zone read back, the error-log row count, and that the users table
 * survives. The log is cleared before each call, so only that call's entry is searched. Names
 * holding a quote and SQL text are fed both directly and through the node table.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/database/f_gettimezone.h"
#include "util/database/f_set_timezone_with_oracletzname.h"
#include "util/database/f_settimezone.h"
#include "util/globals.h"

#include <QFile>

namespace {

// Whether the text log holds the line of one entry: level, category and the start of the message,
// then component and script, as f_log lays them out.
bool hasEntry(const QStringList& log, const char* level, const QString& category, const QString& message,
    const QString& script)
{
    // Finds the head, then the tail after its end, so both must be on one line and in that order.
    // For example, level "2", "Database Time Zone", "DEMO time zone set." and f_settimezone need "
    // -2-   Database Time Zone - DEMO time zone set." followed by "  > util - f_settimezone    >
    // ". Because the message only has to begin the text, a prefix ending in "(" matches any code.
    const QString head = QStringLiteral(" -%1-   %2 - %3").arg(QString::fromLatin1(level), category, message);
    const QString tail = QStringLiteral("  > util - %1    > ").arg(script);
    for (const QString& line : log) {
        const qsizetype at = line.indexOf(head);
        if (at >= 0 && line.indexOf(tail, at + head.size()) >= 0)
            return true;
    }
    return false;
}

} // namespace

class SessionTimeZone : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useDemoTimeZoneNode();
        // No kept lookup transaction at the start, so f_gettimezone makes its own unless a case
        // puts one there.
        g_timezone_transaction.reset();
    }
    void TearDown() override
    {
        // A case that keeps a lookup transaction must not leave it to the next test.
        g_timezone_transaction.reset();
        UtilTest::TearDown();
    }
    QString sessionZone()
    {
        QVariant zone;
        // Uses EXPECT rather than ASSERT, because gtest's fatal assertions need a void function; a
        // failed read returns empty text.
        EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone }));
        return zone.toString();
    }
    void clearLog() { QFile::remove(m_dir.filePath(QStringLiteral("app.log"))); }
};
SQLTEST_BACKENDS(SessionTimeZone);

// Region names and offsets are set; names the database does not know and names that could change
// the statement are refused alike, with the zone left as it was and the refusal logged.
TEST_P(SessionTimeZone, SetByName)
{
    const struct {
        QString name;
        int result;
        // The code in brackets plus the following space, as the failure line lays it out before
        // the database text.
        const char* code; // the database code in the failure line
    } cases[] = {
        { QStringLiteral("US/Eastern"), 1, nullptr },
        { QStringLiteral("America/Argentina/Buenos_Aires"), 1, nullptr },
        { QStringLiteral("-05:00"), 1, nullptr },
        { QStringLiteral("+05:30"), 1, nullptr },
        { QStringLiteral("UTC"), 1, nullptr },
        { QStringLiteral("Mars/Olympus_Mons"), -1, "(1882) " },
        { QStringLiteral("US/Eastern'; DROP TABLE users; --"), -1, "(1882) " },
        { QStringLiteral("US/Eastern' "), -1, "(1882) " },
        { QStringLiteral(" US/Eastern"), -1, "(1882) " },
        { QStringLiteral("+15:00"), -1, "(1882) " },
        { QString(), -1, "(1882) " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        clearLog();
        // One error-log row is expected per refusal and none per success, so the count is taken
        // before each call.
        const long rowsBefore = count();
        const QString before = sessionZone();
        EXPECT_EQ(f_set_timezone_with_oracletzname(c.name), c.result);
        const QStringList log = textLogLines();
        const QString script = QStringLiteral("f_set_timezone_with_oracletzname");
        if (c.result == 1) {
            EXPECT_TRUE(hasEntry(log, "2", QStringLiteral("Database Time Zone"),
                QStringLiteral("DEMO time zone set."), script))
                << log.join(u'\n').toStdString();
            EXPECT_EQ(count(), rowsBefore);
            // An offset may read back in another form, so only a change is checked. After
            // Buenos_Aires, "-05:00" must give something else, and "+05:30" something other than
            // that.
            if (!c.name.startsWith(u'+') && !c.name.startsWith(u'-'))
                EXPECT_EQ(sessionZone(), c.name);
            else
                EXPECT_NE(sessionZone(), before);
        } else {
            EXPECT_TRUE(hasEntry(log, "1", QStringLiteral("Database Time Zone"),
                QStringLiteral("DEMO Error altering time zone. ") + QString::fromLatin1(c.code), script))
                << log.join(u'\n').toStdString();
            EXPECT_EQ(count(), rowsBefore + 1) << "the failure entry is a row of the error-log table";
            // Every refusal comes after the "UTC" case, so the zone read back must still be UTC.
            EXPECT_EQ(sessionZone(), before);
        }
    }
    // The users table still has rows, so none of the names carrying DROP TABLE ran as a statement.
    QVariant users;
    EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT count(*) FROM users"), {}, { &users }));
    EXPECT_GT(users.toInt(), 0);
}

// The node's record sets the zone; a node without a record is logged but no failure; a record the
// database refuses, or a lost connection, is a failure.
TEST_P(SessionTimeZone, SetFromTheNodeRecord)
{
    // Adds keys 3 and 4 for DEMO-WS1: an unknown region, and a value whose doubled quote is stored
    // as one quote followed by DROP TABLE text.
    ASSERT_TRUE(sqlca.execute(
        QStringLiteral("INSERT INTO nodetimezone (tzprefix, tzkey, nodename, oracletzname) VALUES "
                       "('demo', 3, 'DEMO-WS1', 'Mars/Olympus_Mons'), ('demo', 4, 'DEMO-WS1', 'UTC''; DROP "
                       "TABLE users; --')")));
    ASSERT_TRUE(sqlca.commit());
    const struct {
        const char* what;
        qint32 key;
        const char* node;
        int result;
        const char* level;
        QString message;
        const char* zone; // the session zone afterwards; nullptr: unchanged
    } cases[] = {
        { "region", 1, "DEMO-WS1", 1, "2", QStringLiteral("DEMO time zone set."), "America/Chicago" },
        { "no record", 1, "NO-NODE", 1, "1",
            QStringLiteral("DEMO Timezone Info not found for this node : NO-NODE"), nullptr },
        { "offset", 2, "DEMO-WS1", 1, "2", QStringLiteral("DEMO time zone set."), nullptr },
        { "unknown zone", 3, "DEMO-WS1", -1, "1",
            QStringLiteral("DEMO Error executing function SETTIMEZONE. ("), nullptr },
        { "zone with a quote", 4, "DEMO-WS1", -1, "1",
            QStringLiteral("DEMO Error executing function SETTIMEZONE. ("), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A known starting zone per case, so "unchanged" means Asia/Tokyo.
        ASSERT_EQ(f_set_timezone_with_oracletzname(QStringLiteral("Asia/Tokyo")), 1);
        clearLog();
        g_timezone_key = c.key;
        g_timezone_node = QString::fromLatin1(c.node);
        // The "no record" case still answers 1; only its log line, level "system" showing as "1",
        // tells it apart.
        EXPECT_EQ(f_settimezone(), c.result);
        const QStringList log = textLogLines();
        EXPECT_TRUE(hasEntry(
            log, c.level, QStringLiteral("Database Time Zone"), c.message, QStringLiteral("f_settimezone")))
            << log.join(u'\n').toStdString();
        const QString zone = sessionZone();
        if (c.zone)
            EXPECT_EQ(zone, QString::fromLatin1(c.zone));
        else if (c.key == 2)
            EXPECT_NE(zone, QStringLiteral("Asia/Tokyo"));
        else
            EXPECT_EQ(zone, QStringLiteral("Asia/Tokyo"));
    }
    QVariant users;
    EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT count(*) FROM users"), {}, { &users }));
    EXPECT_GT(users.toInt(), 0);
}

// A session zone is a setting of the session, not work of the transaction: rolling back the
// transaction it was set in keeps it.
TEST_P(SessionTimeZone, ZoneSurvivesARollback)
{
    for (const bool byName : { true, false }) {
        SCOPED_TRACE(byName ? "by name" : "from the node record");
        ASSERT_EQ(f_set_timezone_with_oracletzname(QStringLiteral("UTC")), 1);
        // UTC is committed first, so a setting undone by the rollback would show as UTC.
        ASSERT_TRUE(sqlca.commit());
        ASSERT_TRUE(
            sqlca.execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (501, 'x')")));
        // f_settimezone uses the fixture's node settings, expected here to name America/Chicago,
        // so both branches check the same zone.
        ASSERT_EQ(
            byName ? f_set_timezone_with_oracletzname(QStringLiteral("America/Chicago")) : f_settimezone(),
            1);
        // The rollback undoes the insert made in the same unit as the zone change.
        ASSERT_TRUE(sqlca.rollback());
        EXPECT_EQ(sessionZone(), QStringLiteral("America/Chicago"));
        QVariant n;
        EXPECT_TRUE(sqlca.selectInto(
            QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey = 501"), {}, { &n }));
        EXPECT_EQ(n.toInt(), 0) << "the rollback took the insert back";
    }
}

// The lookup writes the session zone and the node's record; a lookup transaction made for the
// call goes again, one the application keeps stays connected.
TEST_P(SessionTimeZone, LookupOfTheNodeRecord)
{
    const QString category = QStringLiteral("Database Time Zone");
    const QString script = QStringLiteral("f_gettimezone");
    // Gives the session-zone line a known value in every case.
    ASSERT_EQ(f_set_timezone_with_oracletzname(QStringLiteral("Europe/Paris")), 1);

    const struct {
        const char* what;
        qint32 key;
        bool keep; // the application keeps a connected lookup transaction
        bool broken; // the lookup transaction cannot connect
        int result;
        const char* level;
        QString message;
    } cases[] = {
        { "found, Windows 7 name null", 2, false, false, 1, "2",
            QStringLiteral(
                "Windows TZ Name : Eastern Standard Time;  Windows 7 TZ Name : ;  Windows TZ ID : Eastern "
                "Standard Time;  Windows DST Flag : N;  Oracle Time Zone Name : -05:00;  Time Zone Offset : "
                "-05:00") },
        { "found, kept transaction", 1, true, false, 1, "2",
            QStringLiteral("Windows TZ Name : Central Standard Time;  Windows 7 TZ Name : Central Standard "
                           "Time;  Windows "
                           "TZ ID : Central Standard Time;  Windows DST Flag : Y;  Oracle Time Zone Name : "
                           "America/Chicago;  "
                           "Time Zone Offset : -06:00") },
        { "no record", 9, false, false, 1, "1",
            QStringLiteral("DEMO Timezone Info not found for this node : DEMO-WS1") },
        { "lookup cannot connect", 1, false, true, -1, "1",
            QStringLiteral("DEMO Error getting SESSIONTIMEZONE. (") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_timezone_key = c.key;
        u_trans_orafunc* kept = nullptr;
        if (c.keep) {
            g_timezone_transaction = std::make_unique<u_trans_orafunc>();
            ASSERT_TRUE(g_timezone_transaction->connect());
            kept = g_timezone_transaction.get();
        }
        clearLog();
        const QString dbms = sqlca.DBMS;
        // The lookup transaction copies sqlca's profile when it is made, so this name leaves the
        // one f_gettimezone creates unable to connect. sqlca's open session still answers the zone
        // select, and the name is restored right after the call.
        if (c.broken)
            sqlca.DBMS = QStringLiteral("NoSuchInterface");
        EXPECT_EQ(f_gettimezone(), c.result);
        sqlca.DBMS = dbms;
        const QStringList log = textLogLines();
        EXPECT_TRUE(hasEntry(log, "2", QStringLiteral("Database Session Time Zone"),
            QStringLiteral("Session Time Zone is : Europe/Paris"), script))
            << log.join(u'\n').toStdString();
        EXPECT_TRUE(hasEntry(log, c.level, category, c.message, script)) << log.join(u'\n').toStdString();
        // The constructor's log line shows whether f_gettimezone made a transaction: it is present
        // only when none was kept.
        EXPECT_EQ(
            log.join(u'\n').contains(QStringLiteral("Transaction settings changed successfully")), !c.keep);
        if (c.keep) {
            // A kept transaction is the same object afterwards and still connected. It is then
            // dropped, so the next case starts without one.
            ASSERT_EQ(g_timezone_transaction.get(), kept);
            EXPECT_TRUE(kept->isConnected());
            g_timezone_transaction.reset();
        } else {
            // A transaction made by the call is gone, whether the lookup succeeded or not.
            EXPECT_EQ(g_timezone_transaction, nullptr);
        }
    }
}
