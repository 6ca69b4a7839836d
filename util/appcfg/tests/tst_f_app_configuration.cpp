/*
 * Checks f_app_configuration and f_swsaction on each database backend. SetUp adds departments,
 * nodes, applications, a productcfg row and apptypes to the demo data, commits them, and resets
 * the globals that f_app_configuration reads and writes. Each test compares row Counts taken
 * through committed(), which rolls back first, so only work the call committed is counted.
 * registerAs puts the node and type into globals and calls registration mode; refresh mode is
 * called directly with remembered keys. Failures are forced by renaming tables or removing a key
 * sequence, committed so the call sees them.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/appcfg/f_app_configuration.h"
#include "util/appcfg/f_swsaction.h"
#include "util/globals.h"

namespace {

// Demo data: node 1 "DEMO-WS1" in department 1 (Pharmacy, "RX") with applications 1 (type 10,
// "8.4.0") and 2 (type 22); department 2 is "VQ+". Keys from the sequences start at 1000.
class AppConfiguration : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // A skipped backend or a failed base setup means the seeding below is not attempted.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Seeds what the tests need: a padded department name to check trimming, product filters
        // NULL, lower-case and 'BOTH', one node per department, three nodes without a department
        // holding applications of type 22, types 22 and 10, and none, a productcfg default for
        // type 19, and apptypes with a NULL and a padded name.
        run({ "UPDATE department SET department_name = '  Virtual Queue  ' WHERE departmentkey = 2",
            "INSERT INTO department (departmentkey, department_name, department_product_filter) VALUES (3, "
            "'No filter', NULL)",
            "INSERT INTO department (departmentkey, department_name, department_product_filter) VALUES (4, "
            "'Lower', 'vq+')",
            "INSERT INTO department (departmentkey, department_name, department_product_filter) VALUES (5, "
            "'Both', 'BOTH')",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (2, 'VQ-WS', 2)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (3, 'NF-WS', 3)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (4, 'LC-WS', 4)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (5, 'BOTH-WS', 5)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (6, 'ND-VQ', NULL)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (7, 'ND-NONE', NULL)",
            "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (8, 'ND-MIX', NULL)",
            "INSERT INTO application (applicationkey, nodekey, apptypekey, versionnumber) VALUES (60, 6, 22, "
            "'9.0')",
            "INSERT INTO application (applicationkey, nodekey, apptypekey, versionnumber) VALUES (80, 8, 22, "
            "'9.0')",
            "INSERT INTO application (applicationkey, nodekey, apptypekey, versionnumber) VALUES (81, 8, 10, "
            "'9.0')",
            "INSERT INTO productcfg (productcfgkey, apptypekey, defaultcfgvalue) VALUES (70, 19, 'R')",
            "INSERT INTO apptype (apptypekey, apptypename) VALUES (40, NULL)",
            "INSERT INTO apptype (apptypekey, apptypename) VALUES (41, '  A type name of thirty chars ')" });
        // Committed so the seed survives the rollback in committed().
        ASSERT_TRUE(sqlca.commit());
        g_app_name = QStringLiteral("TestApp");
        g_app_version = QStringLiteral("9.0");
        g_node_key = 0;
        g_application_key = 0;
        g_department_key = std::nullopt;
        // 'unset' (and key -1 in ProductKindOfTheNode) are sentinels: a test tells by them whether
        // the call wrote these globals.
        g_department_name = QStringLiteral("unset");
    }
    void run(std::initializer_list<const char*> statements)
    {
        // ASSERT_TRUE returns only from run: the first failing statement stops the loop and is
        // reported with its text and the database's error, while the caller goes on.
        for (const char* st : statements)
            ASSERT_TRUE(sqlca.execute(QString::fromLatin1(st)))
                << st << " " << sqlca.SQLErrText.toStdString();
    }
    long number(const QString& query, const QVariantList& inputs = {})
    {
        QVariant n;
        sqlca.selectInto(query, inputs, { &n });
        // -1 when the value stays NULL, for example with no row, so a missing count never passes
        // as 0.
        return n.isNull() ? -1 : long(n.toLongLong());
    }
    QString text(const QString& query, const QVariantList& inputs = {})
    {
        QVariant v;
        sqlca.selectInto(query, inputs, { &v });
        // '<null>' keeps a NULL apart from an empty text in expectations.
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    long rows(const char* table)
    {
        // The table name is pasted into the statement; only fixed names are passed.
        return number(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table));
    }
    // What the database holds after the call, seen after a rollback: only committed work stays.
    struct Counts {
        long nodes, applications, appcfg, swsactions;
        bool operator==(const Counts&) const = default;
    };
    Counts committed()
    {
        // The rollback drops whatever the call left uncommitted, so the counts show only what it
        // committed.
        sqlca.rollback();
        return { rows("node"), rows("application"), rows("appcfg"), rows("swsaction") };
    }
    qint16 registerAs(const char* node, qint32 type, const char* version = "9.0")
    {
        g_node_name = QString::fromLatin1(node);
        g_app_type = type;
        // true selects registration mode, which finds or creates the node and application named by
        // g_node_name and g_app_type; the result is the call's status.
        return f_app_configuration(true, QString::fromLatin1(version));
    }
};

} // namespace

// A first registration writes exactly one row to each of the four tables; a second one finds both
// rows and writes nothing.
TEST_P(AppConfiguration, NewNodeAndApplicationOnce)
{
    const Counts before = committed();
    ASSERT_EQ(registerAs("WS-NEW", 19), 1);
    const Counts after = committed();
    EXPECT_EQ(after,
        (Counts { before.nodes + 1, before.applications + 1, before.appcfg + 1, before.swsactions + 1 }));
    EXPECT_GE(g_node_key, 1000);
    EXPECT_GE(g_application_key, 1000);
    EXPECT_EQ(g_department_key, 1); // the first "RX" department
    // The new node's department is found, yet the department name global is set to empty.
    EXPECT_EQ(g_department_name, "");
    EXPECT_EQ(
        text(QStringLiteral(
                 "SELECT nodename || '|' || departmentkey || '|' || ipaddress FROM node WHERE nodekey = ?"),
            { g_node_key }),
        "WS-NEW|1|0.0.0.0");
    EXPECT_EQ(
        text(QStringLiteral(
                 "SELECT applicationname || '|' || nodekey || '|' || apptypekey || '|' || versionnumber "
                 "FROM application WHERE applicationkey = ?"),
            { g_application_key }),
        QStringLiteral("WS-NEWRavelbay|%1|19|9.0").arg(g_node_key));
    // The productcfg default seeded for type 19 is copied into appcfg for the new application.
    EXPECT_EQ(
        text(QStringLiteral("SELECT cfgvalue FROM appcfg WHERE applicationkey = ? AND productcfgkey = 70"),
            { g_application_key }),
        "R");
    // The software action row records status 147 and the registered version.
    EXPECT_EQ(
        text(QStringLiteral("SELECT statuskey || '|' || appversion FROM swsaction WHERE applicationkey = ?"),
            { g_application_key }),
        "147|9.0");

    // Again: both rows are found, nothing is written, the globals are set again; a different
    // version is not recorded in registration mode.
    const qint32 nodeKey = g_node_key, applicationKey = g_application_key;
    // Cleared so the checks below show the second call set them again from the rows it found.
    g_node_key = g_application_key = 0;
    EXPECT_EQ(registerAs("WS-NEW", 19, "9.1"), 1);
    EXPECT_EQ(committed(), after);
    EXPECT_EQ(g_node_key, nodeKey);
    EXPECT_EQ(g_application_key, applicationKey);
    EXPECT_EQ(text(QStringLiteral("SELECT versionnumber FROM application WHERE applicationkey = ?"),
                  { applicationKey }),
        "9.0");
    EXPECT_EQ(count(), 0); // no SQL error was reported
}

// Each case registers a type on a seeded node: status 1 adds one application row and sets both
// department globals, status 0 writes nothing and leaves them alone. The department's filter
// decides which types a node takes; a node without a department is judged by the applications it
// holds.
TEST_P(AppConfiguration, ProductKindOfTheNode)
{
    const struct {
        const char* node;
        qint32 type;
        qint16 status;
        rt::Nullable<qint32> department;
        const char* departmentName;
    } cases[] = {
        { "DEMO-WS1", 22, 0, std::nullopt, nullptr }, // "RX" node, VQ application
        { "DEMO-WS1", 19, 1, 1, "Pharmacy" },
        { "VQ-WS", 22, 1, 2, "Virtual Queue" }, // trimmed
        { "VQ-WS", 19, 0, std::nullopt, nullptr },
        { "NF-WS", 19, 1, 3, "No filter" }, // no filter counts as "RX"
        { "NF-WS", 21, 0, std::nullopt, nullptr },
        { "LC-WS", 21, 1, 4, "Lower" }, // "vq+" counts as "VQ+"
        { "BOTH-WS", 19, 0, std::nullopt, nullptr },
        { "BOTH-WS", 22, 0, std::nullopt, nullptr },
        { "ND-VQ", 21, 1, std::nullopt, "" }, // no department: its applications decide
        { "ND-VQ", 19, 0, std::nullopt, nullptr },
        { "ND-NONE", 19, 1, std::nullopt, "" },
        { "ND-MIX", 22, 0, std::nullopt, nullptr },
        { "ND-MIX", 10, 0, std::nullopt, nullptr },
    };
    for (const auto& c : cases) {
        const Counts before = committed();
        g_department_name = QStringLiteral("unset");
        // -1 cannot come from a lookup, so a case expecting nullopt shows the call cleared the
        // key.
        g_department_key = -1;
        EXPECT_EQ(registerAs(c.node, c.type), c.status) << c.node << " " << c.type;
        const Counts after = committed();
        // No case adds a node, since every node is seeded; each (node, type) pair appears once, so
        // each accepted one is a new application.
        if (c.status == 1) {
            EXPECT_EQ(after.nodes, before.nodes) << c.node;
            EXPECT_EQ(after.applications, before.applications + 1) << c.node << " " << c.type;
            EXPECT_EQ(g_department_key, c.department) << c.node;
            EXPECT_EQ(g_department_name, c.departmentName) << c.node;
        } else {
            EXPECT_EQ(after, before) << c.node << " " << c.type;
            EXPECT_EQ(g_department_name, "unset"); // status 0 leaves the globals alone
        }
    }
}

// The name is the node name followed by the trimmed type name, or g_app_name when the type has
// none, cut so the whole is 16 characters here: 10 + 6 ('A type') and 12 + 4 ('Test').
TEST_P(AppConfiguration, ApplicationNameFromTheTypeName)
{
    EXPECT_EQ(registerAs("WS-TEN-CHR", 41), 1); // a 10-character node name and a long type name, trimmed
    EXPECT_EQ(text(QStringLiteral("SELECT applicationname FROM application WHERE applicationkey = ?"),
                  { g_application_key }),
        "WS-TEN-CHRA type");
    EXPECT_EQ(registerAs("WS0123456789", 40), 1); // no type name: the application's name
    EXPECT_EQ(text(QStringLiteral("SELECT applicationname FROM application WHERE applicationkey = ?"),
                  { g_application_key }),
        "WS0123456789Test");
}

TEST_P(AppConfiguration, RefreshRecordsANewVersion)
{
    // Refresh mode works on these seeded keys: node 1 and application 1, type 10, stored version
    // 8.4.0.
    g_node_key = 1;
    g_application_key = 1;
    g_app_type = 10;
    const struct {
        const char* appVersion;
        const char* version;
        qint16 status;
        long newActions;
        const char* stored;
    } cases[] = {
        { "8.4.0", "8.4.0", 1, 0, "8.4.0" }, // unchanged: nothing written
        { "8.3.1", "8.5", 1, 1, "8.5" }, { "10.0", "10.0", 1, 1, "10.0" }, // 10.0 is newer than 8.3
        { "8.2", "8.2.9", 1, 0, "8.2.9" }, // older than 8.3: no software action
    };
    // Cases share one row in order: each starts from the version the case before stored (8.4.0,
    // then 8.5, then 10.0).
    for (const auto& c : cases) {
        const Counts before = committed();
        g_app_version = QString::fromLatin1(c.appVersion);
        EXPECT_EQ(f_app_configuration(false, QString::fromLatin1(c.version)), c.status) << c.version;
        const Counts after = committed();
        // The action expected for 10.0 shows versions are not ordered as text, where '10.0' would
        // sort before '8.3'.
        EXPECT_EQ(after.swsactions, before.swsactions + c.newActions) << c.version;
        EXPECT_EQ(after.applications, before.applications);
        EXPECT_EQ(
            text(QStringLiteral("SELECT versionnumber FROM application WHERE applicationkey = 1")), c.stored);
    }
    EXPECT_EQ(g_department_name, "unset"); // refresh mode sets no globals
    EXPECT_EQ(f_app_configuration(std::nullopt, std::nullopt), 1); // a null version changes nothing
    // The remembered application is not among (node, type): not configured.
    g_application_key = 2;
    // Application 2 sits on node 1 but has type 22, not g_app_type 10, so the call answers 0 and
    // its version stays.
    EXPECT_EQ(f_app_configuration(false, QStringLiteral("11.0")), 0);
    EXPECT_EQ(
        text(QStringLiteral("SELECT versionnumber FROM application WHERE applicationkey = 2")), "8.4.0");
}

// A lookup failing on a missing table answers -1 and creates nothing: first the application table
// is hidden for a known node, then the node table for an unknown one.
TEST_P(AppConfiguration, FailedLookupCreatesNothing)
{
    const Counts before = committed();
    run({ "ALTER TABLE application RENAME TO application_moved" });
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(registerAs("DEMO-WS1", 19), -1);
    run({ "ALTER TABLE application_moved RENAME TO application" });
    run({ "ALTER TABLE node RENAME TO node_moved" });
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(registerAs("WS-OTHER", 19), -1);
    run({ "ALTER TABLE node_moved RENAME TO node" });
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(committed(), before);
    EXPECT_EQ(g_node_key, 0);
}

// Removing the key sequence makes the key read fail; Postgres holds it as a sequence object, the
// other backend as a row of seq_keys.
TEST_P(AppConfiguration, NoRowUnderAFailedKey)
{
    const Counts before = committed();
    if (sqlca.isPostgres())
        run({ "DROP SEQUENCE nextdtkey" });
    else
        run({ "DELETE FROM seq_keys WHERE name = 'nextdtkey'" });
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(registerAs("DEMO-WS1", 19), -1);
    // The failed key read is reported (and its error-log row committed); no application row.
    EXPECT_EQ(committed().applications, before.applications);
    // A failed key read yields 0, so no row may sit under a key below 1.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM application WHERE applicationkey < 1")), 0);
    // The error log must hold one of f_getnextkey's "Error ... cursor for next key." messages.
    EXPECT_GE(count(QStringLiteral("errorcodeparm LIKE 'Error%next key.%'")), 1);
    EXPECT_EQ(g_application_key, 0);
}

// Each call adds one row under its own key, a null version included, records sqlca.Database, and
// commits nothing.
TEST_P(AppConfiguration, SoftwareActionRow)
{
    sqlca.Database = QStringLiteral("demo-db");
    const long before = rows("swsaction");
    EXPECT_EQ(f_swsaction(2, QStringLiteral("9.2")), 1);
    EXPECT_EQ(f_swsaction(2, std::nullopt), 1);
    EXPECT_EQ(rows("swsaction"), before + 2);
    EXPECT_EQ(
        number(QStringLiteral("SELECT count(DISTINCT swsactionkey) FROM swsaction WHERE applicationkey = 2")),
        2);
    // coalesce gives 'null' only when the user and pack columns are all NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT statuskey || '|' || database || '|' || appversion || '|' || "
                                  "coalesce(username, usernameentry, packversion, 'null') FROM swsaction "
                                  "WHERE appversion = '9.2'")),
        "147|demo-db|9.2|null");
    sqlca.rollback(); // nothing was committed
    EXPECT_EQ(rows("swsaction"), before);
}

// A key that cannot be taken is never stored: no row, and -1 so the caller rolls back.
TEST_P(AppConfiguration, SoftwareActionWithoutAKey)
{
    const bool pg = GetParam() == sqltest::Kind::Postgres;
    run({ pg ? "DROP SEQUENCE nextswsactionkey" : "DELETE FROM seq_keys WHERE name = 'nextswsactionkey'" });
    ASSERT_TRUE(sqlca.commit());
    const long before = rows("swsaction");
    EXPECT_EQ(f_swsaction(2, QStringLiteral("9.2")), -1);
    EXPECT_EQ(rows("swsaction"), before);
}

// Runs each TEST_P above once per backend kind; GetParam gives the kind.
SQLTEST_BACKENDS(AppConfiguration);
