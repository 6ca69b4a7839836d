/*
 * Tests u_trans_orafunc and u_trans_orafunc_84 on each backend. It covers the profile copied from
 * sqlca at construction, the time-zone members acting on the instance's own session, the system
 * date, the declared procedures and the database-error entry. Most tests loop over both classes
 * through make, so the same checks show where they differ: only the base class logs its
 * construction and its failed statements. Each check clears the text log first and searches it for
 * one entry.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/database/u_trans_orafunc.h"
#include "util/globals.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/RuntimeError.h"

#include <QFile>

namespace {

// Whether the text log holds the line of one entry (see f_log's layout).
bool hasEntry(const QStringList& log, const QString& level, const QString& category, const QString& message,
    const QString& component, const QString& script)
{
    // Component is a parameter, since the members log as "trelm_main" and the error hook as
    // "u_trans_orafunc".
    const QString head = QStringLiteral(" -%1-   %2 - %3").arg(level, category, message);
    const QString tail = QStringLiteral("  > %1 - %2    > ").arg(component, script);
    for (const QString& line : log) {
        const qsizetype at = line.indexOf(head);
        if (at >= 0 && line.indexOf(tail, at + head.size()) >= 0)
            return true;
    }
    return false;
}

std::unique_ptr<u_trans_orafunc> make(bool twin)
{
    // Both arms convert to the base pointer, which compiles only because u_trans_orafunc_84
    // derives from u_trans_orafunc.
    return twin ? std::make_unique<u_trans_orafunc_84>() : std::make_unique<u_trans_orafunc>();
}

} // namespace

class TransOrafunc : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Sets the demo time-zone node that f_settimezone reads below.
        useDemoTimeZoneNode();
    }
    void clearLog() { QFile::remove(m_dir.filePath(QStringLiteral("app.log"))); }
};
SQLTEST_BACKENDS(TransOrafunc);

// A new instance carries sqlca's six profile settings, is not connected, and can connect at once;
// only u_trans_orafunc says so in the log.
TEST_P(TransOrafunc, ConstructorCopiesTheProfile)
{
    for (const bool twin : { false, true }) {
        SCOPED_TRACE(twin ? "u_trans_orafunc_84" : "u_trans_orafunc");
        clearLog();
        auto t = make(twin);
        EXPECT_EQ(t->DBMS, sqlca.DBMS);
        EXPECT_EQ(t->ServerName, sqlca.ServerName);
        EXPECT_EQ(t->Database, sqlca.Database);
        EXPECT_EQ(t->LogID, sqlca.LogID);
        EXPECT_EQ(t->LogPass, sqlca.LogPass);
        EXPECT_EQ(t->DBParm, sqlca.DBParm);
        EXPECT_FALSE(t->isConnected());
        const QStringList log = textLogLines();
        // The twin's construction writes nothing; the base class writes exactly one entry.
        if (twin) {
            EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(log.size(), 1);
            EXPECT_TRUE(hasEntry(log, QStringLiteral("2"), QStringLiteral("u_trans_orafunc"),
                QStringLiteral("Transaction settings changed successfully"),
                QStringLiteral("u_trans_orafunc"), QStringLiteral("constructor")))
                << log.join(u'\n').toStdString();
        }
        // Connecting straight away shows that the copied profile is complete.
        ASSERT_TRUE(t->connect()) << t->SQLErrText.toStdString();
        QVariant n;
        EXPECT_TRUE(t->selectInto(QStringLiteral("SELECT count(*) FROM users"), {}, { &n }));
        EXPECT_GT(n.toInt(), 0);
    }

    // Settings sqlca does not hold yet are copied as they are: the copy cannot connect either.
    const QString dbms = sqlca.DBMS, database = sqlca.Database, server = sqlca.ServerName,
                  login = sqlca.LogID, password = sqlca.LogPass, parm = sqlca.DBParm;
    // Values sqlca could not connect with. They are restored right after construction, so the
    // copy's values show they were taken at that moment.
    sqlca.DBMS = QStringLiteral("Unconfigured");
    sqlca.ServerName = QStringLiteral("server");
    sqlca.Database = QStringLiteral("database");
    sqlca.LogID = QStringLiteral("login");
    sqlca.LogPass = QStringLiteral("secret");
    sqlca.DBParm = QStringLiteral("ConnectString='x'");
    auto copy = make(false);
    // One statement joined by commas, restoring all six settings before the checks.
    sqlca.DBMS = dbms, sqlca.Database = database, sqlca.ServerName = server, sqlca.LogID = login,
    sqlca.LogPass = password, sqlca.DBParm = parm;
    EXPECT_EQ(copy->DBMS, QStringLiteral("Unconfigured"));
    EXPECT_EQ(copy->ServerName, QStringLiteral("server"));
    EXPECT_EQ(copy->Database, QStringLiteral("database"));
    EXPECT_EQ(copy->LogID, QStringLiteral("login"));
    EXPECT_EQ(copy->LogPass, QStringLiteral("secret"));
    EXPECT_EQ(copy->DBParm, QStringLiteral("ConnectString='x'"));
    // The copy keeps the unusable interface name, so it cannot connect, although sqlca can again.
    EXPECT_FALSE(copy->connect());
}

// The time-zone members work on the instance's own session and log under the class's name.
TEST_P(TransOrafunc, TimeZoneMembers)
{
    // The members log under their own category and component, unlike the free functions' "Database
    // Time Zone" and "util".
    const QString category = QStringLiteral("Transaction Object Time Zone");
    const QString component = QStringLiteral("trelm_main");
    QVariant own;
    // sqlca's zone before any member runs, compared at the end to show that the instance's changes
    // stayed on its own session.
    ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &own }));
    for (const bool twin : { false, true }) {
        const QString cls = twin ? QStringLiteral("u_trans_orafunc_84") : QStringLiteral("u_trans_orafunc");
        SCOPED_TRACE(cls.toStdString());
        auto t = make(twin);
        ASSERT_TRUE(t->connect());

        const struct {
            QString name;
            int result;
        } names[] = {
            { QStringLiteral("US/Eastern"), 1 },
            { QStringLiteral("-03:00"), 1 },
            { QStringLiteral("Mars/Olympus_Mons"), -1 },
            { QStringLiteral("UTC' ; DROP TABLE users"), -1 },
        };
        for (const auto& n : names) {
            SCOPED_TRACE(n.name.toStdString());
            clearLog();
            // The member's zone, used as the unchanged value for refusals and as the baseline for
            // the offset.
            const QString before = t->f_gettimezone();
            EXPECT_EQ(t->f_set_timezone_with_oracletzname(n.name), n.result);
            const QStringList log = textLogLines();
            const QString script = cls + QStringLiteral(".f_set_timezone_with_oracletzname");
            if (n.result == 1) {
                EXPECT_TRUE(hasEntry(log, QStringLiteral("2"), category,
                    QStringLiteral("DEMO transaction object time zone set."), component, script))
                    << log.join(u'\n').toStdString();
                // No case starts with "+", so only a leading "-" marks an offset whose read-back
                // form may differ.
                if (!n.name.startsWith(u'-'))
                    EXPECT_EQ(t->f_gettimezone(), n.name);
                else
                    EXPECT_NE(t->f_gettimezone(), before);
            } else {
                EXPECT_TRUE(hasEntry(log, QStringLiteral("1"), category,
                    QStringLiteral("DEMO Error altering time zone. (1882) "), component, script))
                    << log.join(u'\n').toStdString();
                EXPECT_EQ(t->f_gettimezone(), before);
            }
        }

        // settimezone: 0 sets the node's zone; 100 (no record) is a failure for the member.
        clearLog();
        // The fixture's node sets America/Chicago, which the rollback below leaves in place.
        EXPECT_EQ(t->f_settimezone(), 1);
        EXPECT_EQ(t->f_gettimezone(), QStringLiteral("America/Chicago"));
        ASSERT_TRUE(
            t->execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (502, 'x')")));
        ASSERT_TRUE(t->rollback());
        EXPECT_EQ(t->f_gettimezone(), QStringLiteral("America/Chicago")) << "the zone survives a rollback";
        g_timezone_node = QStringLiteral("NO-NODE");
        // The member treats 100 as a failure and answers -1, where the free f_settimezone answers
        // 1.
        EXPECT_EQ(t->f_settimezone(), -1);
        g_timezone_node = QStringLiteral("DEMO-WS1");
        const QStringList log = textLogLines();
        const QString script = cls + QStringLiteral(".f_settimezone");
        EXPECT_TRUE(hasEntry(log, QStringLiteral("2"), category,
            QStringLiteral("DEMO transaction object time zone set."), component, script))
            << log.join(u'\n').toStdString();
        // The line carries code 0: the call itself raised no database error, and only the returned
        // 100 made it a failure.
        EXPECT_TRUE(hasEntry(log, QStringLiteral("1"), category,
            QStringLiteral("DEMO Error executing function SETTIMEZONE. (0) "), component, script))
            << log.join(u'\n').toStdString();

        // sqlca's session kept its own zone throughout.
        QVariant zone;
        ASSERT_TRUE(sqlca.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone }));
        EXPECT_EQ(zone.toString(), own.toString());

        // Without a connection (a reconnect that failed): both answer the failure and log it
        // with this transaction's code and text; nothing is raised to the caller.
        ASSERT_TRUE(t->disconnect());
        clearLog();
        // Empty text is the zone answer for a failed read.
        EXPECT_EQ(t->f_gettimezone(), QString());
        int result = 0;
        EXPECT_NO_THROW(result = t->f_settimezone());
        EXPECT_EQ(result, -1);
        const QString code = QString::number(t->SQLDBCode);
        EXPECT_NE(t->SQLDBCode, 0);
        const QStringList lines = textLogLines();
        EXPECT_TRUE(hasEntry(lines, QStringLiteral("1"), category,
            QStringLiteral("DEMO Error getting SESSIONTIMEZONE. (%1) Not connected").arg(code), component,
            cls + QStringLiteral(".f_gettimezone")))
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(hasEntry(lines, QStringLiteral("1"), category,
            QStringLiteral("DEMO Error executing function SETTIMEZONE. (%1) Not connected").arg(code),
            component, cls + QStringLiteral(".f_settimezone")))
            << lines.join(u'\n').toStdString();
    }
}

// The server's date on the instance's connection, the workstation's without one.
TEST_P(TransOrafunc, SystemDate)
{
    u_trans_orafunc t;
    ASSERT_TRUE(t.connect());
    // A five-second margin before now; a date not earlier than that passes, whether it came from
    // the server or the workstation.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    EXPECT_GE(rt::SecondsAfter(before, t.f_getsystemdate()), 0);
    EXPECT_EQ(t.SQLCode, 0L);
    ASSERT_TRUE(t.disconnect());
    EXPECT_GE(rt::SecondsAfter(before, t.f_getsystemdate()), 0);
    // Without a connection a date still comes back, from the workstation, while SQLCode -1 records
    // that the server read failed.
    EXPECT_EQ(t.SQLCode, -1L);
}

// The declared procedures reach the database procedure of their name with the arguments as
// given; outputs come back through the references; a failed call raises the run time's error.
TEST_P(TransOrafunc, DeclaredProcedures)
{
    u_trans_orafunc t;
    ASSERT_TRUE(t.connect());
    // Six outputs in the order f_gettimezone passes them: Windows name, Windows 7 name, Windows
    // ID, database zone name, DST flag and offset.
    rt::Nullable<QString> out[6];
    EXPECT_EQ(t.gettimezone(QStringLiteral("demo"), 2, QStringLiteral("DEMO-WS1"), out[0], out[1], out[2],
                  out[3], out[4], out[5]),
        0);
    EXPECT_EQ(out[0], QStringLiteral("Eastern Standard Time"));
    // A null column comes back as no value, not as empty text.
    EXPECT_EQ(out[1], std::nullopt);
    EXPECT_EQ(out[3], QStringLiteral("-05:00"));
    EXPECT_EQ(out[5], QStringLiteral("-05:00"));
    // Key 9 has no record: the return value is 100, and nothing is raised.
    EXPECT_EQ(t.gettimezone(QStringLiteral("demo"), 9, QStringLiteral("DEMO-WS1"), out[0], out[1], out[2],
                  out[3], out[4], out[5]),
        100);
    // settimezone answers 100 for an unknown node as a plain return value.
    EXPECT_EQ(t.settimezone(QStringLiteral("demo"), 1, QStringLiteral("NO-NODE")), 100L);

    using Member = long (u_trans_orafunc::*)(const QVariantList&, const QList<QVariant*>&);
    const Member members[] = { &u_trans_orafunc::newmedorder_nw, &u_trans_orafunc::mergepatient,
        &u_trans_orafunc::reconcileunload };
    for (const Member m : members) {
        // Each call here fails. The member raises rt::RuntimeError and leaves SQLCode -1 with a
        // nonzero database code.
        EXPECT_THROW((t.*m)({ 1, 2 }, {}), rt::RuntimeError);
        EXPECT_EQ(t.SQLCode, -1L);
        EXPECT_NE(t.SQLDBCode, 0);
    }
}

// A failed statement of u_trans_orafunc is one level "1" entry with the statement as sent: bound
// values and literals never reach the log. The twin records nothing.
TEST_P(TransOrafunc, DatabaseErrorEntry)
{
    for (const bool twin : { false, true }) {
        SCOPED_TRACE(twin ? "u_trans_orafunc_84" : "u_trans_orafunc");
        auto t = make(twin);
        ASSERT_TRUE(t->connect());
        clearLog();
        const long rows = count();
        // A placeholder bound to a value and a quoted literal, on a column that does not exist, so
        // the statement fails.
        const QString statement
            = QStringLiteral("UPDATE users SET userpin = ?, username = 'Lit3ral' WHERE nosuchcolumn = 1");
        EXPECT_FALSE(t->execute(statement, { QStringLiteral("S3cretPin") }));
        const long code = t->SQLDBCode;
        const QString text = t->SQLErrText;
        const QStringList log = textLogLines();
        const QString all = log.join(u'\n');
        // Checked for both classes, before the twin's early continue.
        EXPECT_FALSE(all.contains(QStringLiteral("S3cretPin"))) << all.toStdString();
        if (twin) {
            // The twin writes neither a log line nor an error-log row.
            EXPECT_TRUE(log.isEmpty()) << all.toStdString();
            EXPECT_EQ(count(), rows);
            continue;
        }
        // In the expected text the literal becomes '***' and the placeholder stays "?". The code
        // and text are the transaction's own after the failure, with two spaces after "error:".
        const QString message
            = QStringLiteral("Error in u_trans_orafunc_2020 - db code: %1; error:  %2; error syntax: "
                             "UPDATE users SET userpin = ?, username = '***' WHERE nosuchcolumn = 1")
                  .arg(code)
                  .arg(text);
        EXPECT_TRUE(hasEntry(log, QStringLiteral("1"), QString(), message, QStringLiteral("u_trans_orafunc"),
            QStringLiteral("dberror")))
            << all.toStdString();
        // Exactly one error-log row for the failure.
        EXPECT_EQ(count(), rows + 1);
    }
}
