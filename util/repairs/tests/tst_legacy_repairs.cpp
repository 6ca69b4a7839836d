// Start-up repairs of legacy rows: applications and nodes, departments and their facility links
// (f_fix_legacy_applications, f_fix_legacy_departments) and the password history of legacy users
// (f_fix_legacy_user_passwords). The demonstration data needs no repair of the first three; user
// 1 has no password history.

#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/repairs/f_fix_legacy_applications.h"
#include "util/repairs/f_fix_legacy_departments.h"
#include "util/repairs/f_fix_legacy_user_passwords.h"

namespace {

// Each tail begins with the period that ends the count sentence, so an expected entry is the
// message followed by its tail.
const QString kTrelmClients
    = QStringLiteral(". An older version of Trelm was used to modify Client Configuration information.");
const QString kTrelmDepartments = QStringLiteral(". An older version of Trelm was used to add departments.");
const QString kTrelmUsers = QStringLiteral(". An older version of Trelm was used to add user accounts.");

// Each TEST_P case runs once per sqltest::Kind backend, and GetParam() says which one.
class LegacyRepairs : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // This name appears as the "STOCK Startup" subsystem in every expected log entry.
        g_app_name = QStringLiteral("STOCK");
    }
    // ASSERT_TRUE inside a void helper returns only from the helper; on failure it prints the
    // statement and the database error text.
    void run(const QString& statement, const QVariantList& inputs = {})
    {
        ASSERT_TRUE(sqlca.execute(statement, inputs))
            << statement.toStdString() << sqlca.SQLErrText.toStdString();
    }
    void commit() { ASSERT_TRUE(sqlca.commit()) << sqlca.SQLErrText.toStdString(); }
    // The "Application data fix" entries of the error log: "component|script|message".
    QStringList fixEntries()
    {
        QStringList entries;
        // The columns are listed so that row[3] is the entry kind and the first three columns join
        // into the compared "component|script|message".
        for (const QStringList& row :
            rows(QStringLiteral("subsystemparm, componentparm, errorcodeparm, systemparm")))
            if (row[3] == u"Application data fix")
                entries << row.mid(0, 3).join(u'|');
        return entries;
    }
    void clearLog()
    {
        run(QStringLiteral("DELETE FROM errorlog"));
        commit();
    }
    // contains gives a bool added as 0 or 1, so a line holding the text twice still counts once.
    int reports(const QString& text) const
    {
        int n = 0;
        for (const QString& line : textLogLines())
            n += line.contains(text);
        return n;
    }
    // Only the first column is read; nulls become "<null>" so they are not confused with empty
    // strings, and a failed retrieve gives an empty list.
    QStringList column(const QString& select)
    {
        QStringList values;
        auto c = sqlca.retrieve(select);
        while (c && c->next())
            values << (c->isNull(0) ? QStringLiteral("<null>") : c->value(0).toString());
        return values;
    }
};
SQLTEST_BACKENDS(LegacyRepairs);

} // namespace

TEST_P(LegacyRepairs, NothingToRepair)
{
    // Giving user 1 a history row leaves all three repairs with nothing to do, so none of them may
    // commit or log.
    run(QStringLiteral(
        "INSERT INTO uservalidation (userkey, mspw, version, resetpw, status) VALUES (1, 'x', '9.1', "
        "'N', 'A')"));
    commit();
    const quint64 commits = sqlca.commitCount();
    EXPECT_EQ(f_fix_legacy_applications(), 0);
    EXPECT_EQ(f_fix_legacy_departments(), 0);
    EXPECT_EQ(f_fix_legacy_user_passwords(), 0);
    EXPECT_EQ(sqlca.commitCount(), commits) << "nothing committed";
    EXPECT_TRUE(textLogLines().isEmpty());
}

TEST_P(LegacyRepairs, ApplicationAndNodeMessages)
{
    const struct {
        const char* what;
        int applications, nodes;
        const char* message;
    } cases[] = {
        { "one application", 1, 0, "Fixed 1 application record" },
        { "two and three", 2, 3, "Fixed 2 application records and 3 node records" },
        { "one node", 0, 1, "Fixed 1 node record" },
    };
    int key = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        // Keys keep rising across cases, so rows already repaired are not counted again: key 10
        // for the first case, 11 to 13 for the second, 14 for the third. In each step the first
        // c.nodes nodes get a null address and the first c.applications get an application.
        for (int i = 0; i < std::max(c.applications, c.nodes); ++i, ++key) {
            run(QStringLiteral("INSERT INTO node (nodekey, nodename, ipaddress) VALUES (?, ?, ?)"),
                { key, QStringLiteral("WS-%1").arg(key),
                    i < c.nodes ? QVariant(QMetaType::fromType<QString>())
                                : QVariant(QStringLiteral("10.0.0.1")) });
            if (i < c.applications)
                run(QStringLiteral(
                        "INSERT INTO application (applicationkey, nodekey, apptypekey) VALUES (?, ?, 19)"),
                    { key, key });
        }
        commit();
        const quint64 commits = sqlca.commitCount();
        // The answer adds both counts; for example, 2 applications and 3 nodes give 5.
        EXPECT_EQ(f_fix_legacy_applications(), c.applications + c.nodes);
        EXPECT_EQ(sqlca.commitCount(), commits + 2) << "one COMMIT for both updates, one for the log entry";
        EXPECT_EQ(fixEntries(),
            QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_applications|")
                + QString::fromLatin1(c.message) + kTrelmClients }));
    }
    // The repaired application name begins with its node's name.
    EXPECT_EQ(column(QStringLiteral("SELECT applicationname FROM application WHERE applicationkey = 10")),
        QStringList({ "WS-10Ravelbay" }));
    EXPECT_EQ(
        column(QStringLiteral("SELECT count(*) FROM node WHERE ipaddress IS NULL")), QStringList({ "0" }));
}

// A failed update fixed nothing: its rows are neither counted nor logged; the other update is
// still committed (no rollback).
TEST_P(LegacyRepairs, FailedUpdateIsNotReportedAsFixed)
{
    run(QStringLiteral(
        "INSERT INTO node (nodekey, nodename, ipaddress) VALUES (10, 'WS-10', NULL), (11, 'WS-11', "
        "'10.0.0.2')"));
    run(QStringLiteral(
        "INSERT INTO application (applicationkey, nodekey, apptypekey) VALUES (10, 10, 19), (11, 11, "
        "19)"));
    commit();
    // From here on, every UPDATE of application fails on this backend.
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("application"));
    // Only node 10's fix is counted, because the application update failed.
    EXPECT_EQ(f_fix_legacy_applications(), 1);
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_applications|Fixed 1 node record")
            + kTrelmClients }));
    EXPECT_EQ(reports(QStringLiteral("STOCK Startup - Error updating Application table. (")), 1);
    sqlca.rollback();
    EXPECT_EQ(
        column(QStringLiteral("SELECT ipaddress FROM node WHERE nodekey = 10")), QStringList({ "0.0.0.0" }));

    // The same for the Allow Add Patient update.
    clearLog();
    // Clearing the setting on every department makes phase 2 find rows, so the failing update is
    // actually run.
    run(QStringLiteral("UPDATE department SET allowaddpatient = NULL"));
    commit();
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("department"));
    // A failed update fixes nothing: the answer is 0, there is no "Fixed" entry, and only the SQL
    // error is reported.
    EXPECT_EQ(f_fix_legacy_departments(), 0);
    EXPECT_EQ(fixEntries(), QStringList());
    EXPECT_EQ(reports(QStringLiteral("STOCK Startup - Error updating Department table. (")), 1);
}

TEST_P(LegacyRepairs, DepartmentsAreLinkedToTheDefaultFacility)
{
    // Five departments without a facility link and without an Allow Add Patient setting.
    for (int key = 10; key <= 14; ++key)
        run(QStringLiteral("INSERT INTO department (departmentkey, department_name) VALUES (?, ?)"),
            { key, QStringLiteral("Ward %1").arg(key) });
    commit();
    // The third link fails: two are committed and logged, and phase 2 still runs (its count is
    // the answer, the links are not counted).
    failing::failOn(GetParam(), QStringLiteral("INSERT"), QStringLiteral("facilitydept"),
        QStringLiteral("NEW.departmentkey = 12"));
    // 5 is the phase 2 count of the new departments; the two links are not part of it.
    EXPECT_EQ(f_fix_legacy_departments(), 5);
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_departments|Fixed 2 FacilityDept records")
                + kTrelmDepartments,
            QStringLiteral(
                "STOCK Startup|f_fix_legacy_departments|Fixed 5 Department records for Allow Add Patient")
                + kTrelmDepartments }));
    EXPECT_EQ(reports(QStringLiteral("STOCK Startup - Error inserting into FacilityDept table. (")), 1);
    sqlca.rollback();
    EXPECT_EQ(
        column(QStringLiteral("SELECT departmentkey FROM facilitydept WHERE departmentkey >= 10 ORDER BY 1")),
        QStringList({ "10", "11" }));
    // 7 is the 5 fixed here plus departments that already had "Y".
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM department WHERE allowaddpatient = 'Y'")),
        QStringList({ "7" }));

    // Without the failure the rest are linked in one COMMIT; the word stays plural for one.
    run(QStringLiteral("DROP TRIGGER fail_insert_facilitydept")
        + (GetParam() == sqltest::Kind::Postgres ? QStringLiteral(" ON facilitydept") : QString()));
    run(QStringLiteral("DELETE FROM facilitydept WHERE departmentkey = 14"));
    commit();
    clearLog();
    const quint64 commits = sqlca.commitCount();
    // Departments 12 to 14 are linked; phase 2 finds nothing, so the answer is 0.
    EXPECT_EQ(f_fix_legacy_departments(), 0);
    // Phase 2 with nothing to fix commits nothing, which leaves exactly two commits.
    EXPECT_EQ(sqlca.commitCount(), commits + 2) << "one COMMIT for the links, one for the log entry";
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_departments|Fixed 3 FacilityDept records")
            + kTrelmDepartments }));
    // The link goes to the default facility, key 1.
    EXPECT_EQ(column(QStringLiteral("SELECT facilitykey FROM facilitydept WHERE departmentkey = 14")),
        QStringList({ "1" }));
}

TEST_P(LegacyRepairs, NoDefaultFacilityLinksNothing)
{
    // Adding a second facility and setting every row to 'N' leaves no default facility.
    run(QStringLiteral(
        "INSERT INTO multifacility (facilitykey, facilityname, defaultfacility) VALUES (2, 'North', 'N')"));
    run(QStringLiteral("UPDATE multifacility SET defaultfacility = 'N'"));
    run(QStringLiteral("INSERT INTO department (departmentkey, department_name) VALUES (10, 'Ward')"));
    commit();
    // Phase 1 links nothing and logs nothing, but phase 2 still fixes department 10.
    EXPECT_EQ(f_fix_legacy_departments(), 1);
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_departments|Fixed 1 Department "
                                     "records for Allow Add Patient")
            + kTrelmDepartments }));
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM facilitydept WHERE departmentkey = 10")),
        QStringList({ "0" }));
}

class LegacyUsers : public LegacyRepairs {
protected:
    void SetUp() override
    {
        LegacyRepairs::SetUp();
        // Only the users below need repair.
        run(QStringLiteral(
            "INSERT INTO uservalidation (userkey, mspw, version, resetpw, status) VALUES (1, 'x', "
            "'9.1', 'N', 'A')"));
        // Users 10 to 14 cover each branch: a password with a previous password (2 rows), a
        // password alone (1 row), a PIN above 2147483647 with previous PIN 17 (2 rows), nothing at
        // all (1 row, "0"), and an empty password with PIN 55 (1 row). That makes 7.
        const struct {
            int key;
            QVariant pin, previousPin, password, previousPassword;
        } users[] = {
            { 10, QVariant(), QVariant(), QStringLiteral("pw10"), QStringLiteral("old10") },
            { 11, QVariant(), QVariant(), QStringLiteral("pw11"), QVariant() },
            { 12, QVariant::fromValue<qint64>(4023233417LL), QVariant::fromValue<qint64>(17), QVariant(),
                QVariant() },
            { 13, QVariant(), QVariant(), QVariant(), QVariant() },
            { 14, QVariant::fromValue<qint64>(55), QVariant(), QString(), QStringLiteral("old14") },
        };
        for (const auto& u : users)
            run(QStringLiteral(
                    "INSERT INTO users (userkey, username, userpin, previouspin, mspw, previousmspw) "
                    "VALUES (?, ?, ?, ?, ?, ?)"),
                { u.key, QStringLiteral("u%1").arg(u.key), u.pin, u.previousPin, u.password,
                    u.previousPassword });
        commit();
    }
    // "userkey|mspw|version|status|resetpw" of the committed rows of the repaired users.
    QStringList historyRows()
    {
        // Rolling back first shows only committed rows, which is how the tests check that partly
        // sent or uncommitted saves were undone.
        sqlca.rollback();
        QStringList values;
        auto c = sqlca.retrieve(
            QStringLiteral("SELECT userkey, mspw, version, status, resetpw, mspwupper, dash FROM "
                           "uservalidation WHERE userkey >= 10 ORDER BY uservalidationkey"));
        while (c && c->next()) {
            EXPECT_TRUE(c->isNull(5) && c->isNull(6));
            values << QStringList({ c->value(0).toString(), c->value(1).toString(), c->value(2).toString(),
                                      c->value(3).toString(), c->value(4).toString() })
                          .join(u'|');
        }
        return values;
    }
};
SQLTEST_BACKENDS(LegacyUsers);

TEST_P(LegacyUsers, HistoryRowsFromPasswordsOrPins)
{
    const quint64 commits = sqlca.commitCount();
    EXPECT_EQ(f_fix_legacy_user_passwords(), 7);
    // One COMMIT for each of the five users plus one for the log entry.
    EXPECT_EQ(sqlca.commitCount(), commits + 5 + 1) << "one COMMIT per user, one for the log entry";
    EXPECT_EQ(historyRows(),
        QStringList({ "10|pw10|9.0|A|N", "10|old10|9.0|I|N", "11|pw11|9.0|A|N",
            // PINs are unsigned 32-bit hashes: kept exact, never negative
            "12|4023233417|8.4|A|N", "12|17|8.4|I|N", "13|0|8.4|A|N",
            // no password: the PIN, the previous password is not used
            "14|55|8.4|A|N" }));
    // All rows of the run share the one date read at the start.
    EXPECT_EQ(
        column(QStringLiteral("SELECT count(DISTINCT creationdate) FROM uservalidation WHERE userkey >= 10")),
        QStringList({ "1" }));
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral(
                          "STOCK Startup|f_fix_legacy_user_passwords|Fixed 7 user password history records")
            + kTrelmUsers }));
    clearLog();
    // The count query now finds no user without history, so the repair ends at once and logs
    // nothing.
    EXPECT_EQ(f_fix_legacy_user_passwords(), 0) << "a repaired user is not selected again";
    EXPECT_EQ(fixEntries(), QStringList());
}

TEST_P(LegacyUsers, FailuresKeepOnlyCommittedUsers)
{
    const QString fixedTwo
        = QStringLiteral("STOCK Startup|f_fix_legacy_user_passwords|Fixed 2 user password history records")
        + kTrelmUsers;
    const QString error
        = QStringLiteral("STOCK Startup|f_fix_legacy_user_passwords|Error adding UserValidation "
                         "records")
        + kTrelmUsers;
    // The second user's save fails: the first keeps its rows, no later user is read.
    failing::failOn(GetParam(), QStringLiteral("INSERT"), QStringLiteral("uservalidation"),
        QStringLiteral("NEW.userkey = 11"));
    EXPECT_EQ(f_fix_legacy_user_passwords(), 2);
    EXPECT_EQ(historyRows(), QStringList({ "10|pw10|9.0|A|N", "10|old10|9.0|I|N" }));
    EXPECT_EQ(fixEntries(), QStringList({ fixedTwo, error }));
}

// A save that fails on its second row must not leave its first row to the log entry's COMMIT.
TEST_P(LegacyUsers, PartlySentSaveIsRolledBack)
{
    // Only user 10's second row fails, so its first row has already been sent; the rollback must
    // remove it, or the log entry's COMMIT would keep it.
    failing::failOn(GetParam(), QStringLiteral("INSERT"), QStringLiteral("uservalidation"),
        QStringLiteral("NEW.userkey = 10 AND NEW.status = 'I'"));
    EXPECT_EQ(f_fix_legacy_user_passwords(), 0);
    EXPECT_EQ(historyRows(), QStringList());
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_user_passwords|Error adding "
                                     "UserValidation records")
            + kTrelmUsers }));
}

// A failed COMMIT counts nothing as saved.
TEST_P(LegacyUsers, FailedCommitCountsNothing)
{
    // The first user's COMMIT fails, so nothing is counted, the commit error is reported once, and
    // only the error entry is logged.
    failing::failCommitAfterInsert(GetParam(), QStringLiteral("uservalidation"));
    EXPECT_EQ(f_fix_legacy_user_passwords(), 0);
    EXPECT_EQ(historyRows(), QStringList());
    EXPECT_EQ(
        reports(QStringLiteral("STOCK Startup - Error committing after insert of UserValidation table. (")),
        1);
    EXPECT_EQ(fixEntries(),
        QStringList({ QStringLiteral("STOCK Startup|f_fix_legacy_user_passwords|Error adding "
                                     "UserValidation records")
            + kTrelmUsers }));
}
