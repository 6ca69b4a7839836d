// The default reset password (f_get_password_defaults), the password reset
// (f_reset_user_password) and the version-8 hand-over procedure (f_handle_v8_password_changes).
// Demonstration data: facility 1 has no default of its own; user 1 has no history, user 2 an
// active and an inactive "9.1" row.

#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/password/PasswordForms.h"
#include "util/password/f_get_password_defaults.h"
#include "util/password/f_handle_v8_password_changes.h"
#include "util/password/f_reset_user_password.h"

#include "platform/registry/RegistryFunctions.h"

namespace {

// Used both as the stored mspw text of version-8 history rows and as the users.v8pw number a
// version-8 reset writes, so both checks compare against this one value.
const QString kV8Default = QStringLiteral("468713473"); // the "8.4" form of 5318

// Each TEST_P runs once per database backend (SQLTEST_BACKENDS, with GetParam giving the kind),
// and the helpers report only what has been committed.
class PasswordReset : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // When the base setup skipped the test or failed fatally, the globals keep their values
        // and the default form is not made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The starting globals for every test: facility 1, application version 9.1 and the
        // version-8 parameter "STOCK", which V8HandOverProcedure expects to reach the procedure as
        // its message.
        g_facility_key = 1;
        g_app_version = QStringLiteral("9.1.0");
        g_v8_password_parm = QStringLiteral("STOCK");
        // Made before a test changes the password settings, which may leave the library unable
        // to encode anything.
        m_defaultForm = v91(QStringLiteral("5318"));
    }
    // ASSERT inside a void helper ends only this helper; the failure is recorded and the test goes
    // on, with the database's error text attached.
    void run(const QString& statement, const QVariantList& inputs = {})
    {
        ASSERT_TRUE(sqlca.execute(statement, inputs)) << sqlca.SQLErrText.toStdString();
    }
    void commit() { ASSERT_TRUE(sqlca.commit()) << sqlca.SQLErrText.toStdString(); }
    void setting(const QString& name, const QString& value)
    {
        // RegistrySet must answer 1 for the value to count as written under the registry root's
        // password key.
        ASSERT_EQ(registry::RegistrySet(g_registry_root + QStringLiteral("\\password"), name, value), 1);
    }
    QString v91(const QString& text) const
    {
        // On an encoding failure this records a non-fatal failure and returns an empty string, so
        // the comparisons that follow still run.
        const auto form = PasswordForms().encode(PasswordScheme::V91, text);
        EXPECT_TRUE(form) << "the library could not encode";
        return form.value_or(QString());
    }
    // The user's committed history, newest first: "mspw|version|resetpw|status" (mspw shown as
    // "<v91 default>" when it is the "9.1" form of 5318).
    QStringList history(qint32 user)
    {
        // Discarding uncommitted work first means a failed reset shows exactly what it would leave
        // behind.
        sqlca.rollback(); // only what was committed
        QStringList rows;
        // Ordered by key descending, so the newest row comes first and history(2).first() is the
        // row a reset just added.
        auto c = sqlca.retrieve(
            QStringLiteral("SELECT mspw, mspwupper, dash, version, resetpw, status FROM "
                           "uservalidation WHERE userkey = ? ORDER BY uservalidationkey DESC"),
            { user });
        while (c && c->next()) {
            const QString form = c->value(0).toString();
            // Six fields are joined: mspw, mspwupper, dash, version, resetpw and status, with
            // nulls shown as <null>. A reset row therefore reads "<v91
            // default>|<null>|<null>|9.1|Y|A".
            rows << QStringList({ form == m_defaultForm ? QStringLiteral("<v91 default>") : form,
                                    c->isNull(1) ? QStringLiteral("<null>") : c->value(1).toString(),
                                    c->isNull(2) ? QStringLiteral("<null>") : c->value(2).toString(),
                                    c->value(3).toString(), c->value(4).toString(), c->value(5).toString() })
                        .join(u'|');
        }
        return rows;
    }
    // Returns the text of v8pw and v8previouspw, in that order, with <null> for a null value;
    // unlike history it does not roll back first.
    QStringList v8Numbers(qint32 user)
    {
        QVariant current, previous;
        sqlca.selectInto(QStringLiteral("SELECT v8pw, v8previouspw FROM users WHERE userkey = ?"), { user },
            { &current, &previous });
        const auto text
            = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
        return { text(current), text(previous) };
    }
    int lines(const QString& text) const
    {
        int n = 0;
        // A line that contains the text adds 1 (true), so the result is the number of matching log
        // lines, not the number of occurrences.
        for (const QString& line : textLogLines())
            n += line.contains(text);
        return n;
    }

    // history() compares each mspw against this value to print the placeholder.
    QString m_defaultForm; // the "9.1" form of 5318
};
SQLTEST_BACKENDS(PasswordReset);

} // namespace

// Each case rewrites facility 1's three default columns, commits, sets the facility key and
// application version, then checks all five outputs of one call.
TEST_P(PasswordReset, DefaultsTable)
{
    // Computed before the loop; none of the cases changes the password settings.
    const QString v91Default = v91(QStringLiteral("5318"));
    const struct {
        const char* what;
        // Nullable so that a null facility key can be tried as well as 0 and a negative key.
        rt::Nullable<qint32> facility;
        bool skip;
        // When this is nullptr all three facility columns are written as null.
        const char* defaultPw; // the facility's default: nullptr none
        const char* scheme; // nullptr: null
        const char* appVersion;
        // outputs: stored ("v91" / "v84": the site default's forms), upper, used, facility version, version
        const char* stored;
        const char* upper;
        bool used;
        const char* facilityVersion;
        const char* version;
    } cases[] = {
        { "no facility default, version 9", 1, false, nullptr, nullptr, "9.1.0", "v91", "", false, "",
            "9.1" },
        { "no facility default, version 8", 1, false, nullptr, nullptr, "8.4.0", "v84", "", false, "",
            "8.4" },
        { "empty version is not 8", 1, false, nullptr, nullptr, "", "v91", "", false, "", "9.1" },
        { "facility 9.1 default returned as stored", 1, false, "FAC91", "9.1", "8.4", "FAC91", "FAC91UP",
            true, "9.1", "9.1" },
        { "facility default without scheme is 9.0", 1, false, "FAC90", nullptr, "9.1.0", "v91", "", false,
            "9.0", "9.1" },
        { "facility 9.0 default: site default", 1, false, "FAC90", "9.0", "8.4.0", "v84", "", false, "9.0",
            "8.4" },
        { "facility 8.4 default: site default", 1, false, "123", "8.4", "9.1.0", "v91", "", false, "8.4",
            "9.1" },
        { "skip flag", 1, true, "FAC91", "9.1", "9.1.0", "v91", "", false, "", "9.1" },
        { "facility 0", 0, false, "FAC91", "9.1", "9.1.0", "v91", "", false, "", "9.1" },
        { "facility negative", -1, false, "FAC91", "9.1", "9.1.0", "v91", "", false, "", "9.1" },
        { "facility null", std::nullopt, false, "FAC91", "9.1", "9.1.0", "v91", "", false, "", "9.1" },
    };
    // All cases overwrite the same facility row, so no case depends on what an earlier one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The upper column is the default plus "UP", so for "FAC91" the stored upper is "FAC91UP",
        // which is what the facility-9.1 case expects back.
        run(QStringLiteral("UPDATE multifacility SET defaultresetpw = ?, defaultresetpwupper = ?, "
                           "defaultresetpwversion = ? WHERE facilitykey = 1"),
            { c.defaultPw ? QVariant(QString::fromLatin1(c.defaultPw))
                          : QVariant(QMetaType::fromType<QString>()),
                c.defaultPw ? QVariant(QString::fromLatin1(c.defaultPw) + QStringLiteral("UP"))
                            : QVariant(QMetaType::fromType<QString>()),
                c.scheme ? QVariant(QString::fromLatin1(c.scheme))
                         : QVariant(QMetaType::fromType<QString>()) });
        commit();
        g_facility_key = c.facility;
        g_app_version = QString::fromLatin1(c.appVersion);
        // Outputs are preset to "x", and used to true, so an output the function leaves unassigned
        // fails the comparison.
        QString stored = QStringLiteral("x"), upper = QStringLiteral("x"),
                facilityVersion = QStringLiteral("x"), version = QStringLiteral("x");
        bool used = true;
        EXPECT_EQ(f_get_password_defaults(stored, upper, used, facilityVersion, version, c.skip), 1);
        const QString expected = QString::fromLatin1(c.stored);
        // For example, case "no facility default, version 8" expects kV8Default, while "facility
        // 9.1 default returned as stored" expects the text "FAC91" unchanged.
        EXPECT_EQ(stored, expected == u"v91" ? v91Default : expected == u"v84" ? kV8Default : expected);
        EXPECT_EQ(upper, QString::fromLatin1(c.upper));
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(facilityVersion, QString::fromLatin1(c.facilityVersion));
        EXPECT_EQ(version, QString::fromLatin1(c.version));
    }
    // No case writes to the text log, including the skip flag and the zero, negative and null
    // facility keys.
    EXPECT_TRUE(textLogLines().isEmpty());
}

// The reset password is a setting (5318 until set); a failed facility read is reported and the
// site default applies; a library failure gives no form at all.
TEST_P(PasswordReset, DefaultsFromSettingsAndFailures)
{
    QString stored, upper, facilityVersion, version;
    bool used = false;
    // Version 8.4, so the site default is expected in its 8.4 form.
    g_app_version = QStringLiteral("8.4");
    // Setting defaultreset to 7777 replaces the default number, and the next check confirms the
    // result is not the form of 5318.
    setting(QStringLiteral("defaultreset"), QStringLiteral("7777"));
    EXPECT_EQ(f_get_password_defaults(stored, upper, used, facilityVersion, version, false), 1);
    EXPECT_EQ(stored, *PasswordForms().encode(PasswordScheme::V84, QStringLiteral("7777")));
    EXPECT_NE(stored, kV8Default);

    // With the table renamed the facility read fails, yet the call still returns 1, reports an
    // empty facility version and logs one line.
    run(QStringLiteral("ALTER TABLE multifacility RENAME TO multifacility_gone"));
    commit();
    EXPECT_EQ(f_get_password_defaults(stored, upper, used, facilityVersion, version, false), 1);
    EXPECT_EQ(facilityVersion, QString());
    EXPECT_EQ(
        lines(QStringLiteral("f_get_password_defaults - Error selecting from MultiFacility table. (")), 1);

    g_app_version = QStringLiteral("9.1");
    // With this scheme key the library cannot encode; skip is true on the call below, so only the
    // encoding can fail.
    setting(QStringLiteral("schemekey"), QStringLiteral("not 32 bytes"));
    EXPECT_EQ(f_get_password_defaults(stored, upper, used, facilityVersion, version, true), -1);
    EXPECT_EQ(stored, QString()) << "never the library's failure text";
}

TEST_P(PasswordReset, ResetAddsOneActiveResetRow)
{
    // A user without history: one active reset row.
    EXPECT_EQ(f_reset_user_password(1, false, false), 1);
    // The reset row holds the 9.1 form of 5318 with no upper and no dash, version 9.1, resetpw Y
    // and status A.
    EXPECT_EQ(history(1), QStringList({ "<v91 default>|<null>|<null>|9.1|Y|A" }));

    // A user with history: the active row becomes inactive, the reset row is the only active one.
    EXPECT_EQ(f_reset_user_password(2, false, false), 1);
    // Both earlier rows of user 2 end up inactive, below the new reset row.
    EXPECT_EQ(history(2),
        QStringList({ "<v91 default>|<null>|<null>|9.1|Y|A", "demo-hash|demo-hash-upper|c2FsdDI=|9.1|N|I",
            "demo-old-hash|demo-old-hash-upper|c2FsdDE=|9.1|N|I" }));

    // Again: the user already holds the reset password; nothing is written.
    EXPECT_EQ(f_reset_user_password(2, false, false), 0);
    // A return of 0 means nothing was written, so the count stays at 3.
    EXPECT_EQ(history(2).size(), 3);

    // The same default not marked as a reset password is reset.
    run(QStringLiteral("UPDATE uservalidation SET resetpw = 'N' WHERE userkey = 2 AND status = 'A'"));
    commit();
    EXPECT_EQ(f_reset_user_password(2, false, false), 1);
    EXPECT_EQ(history(2).size(), 4);
    // Only the status field ends in "|A", so exactly one row may be active.
    EXPECT_EQ(history(2).filter(QStringLiteral("|A")).size(), 1);
    // Under 9.1 the v8 columns of user 2 stay null.
    EXPECT_EQ(v8Numbers(2), QStringList({ "<null>", "<null>" })) << "version 9: USERS untouched";
    EXPECT_TRUE(textLogLines().isEmpty()) << "the reset writes no log entry of its own";
}

TEST_P(PasswordReset, Version8ResetFollowsTheUsersNumbers)
{
    // Under 8.4 the reset row is written in the 8.4 form and the users columns are updated.
    g_app_version = QStringLiteral("8.4.0");
    const struct {
        const char* what;
        QVariant current, previous;
        // The expected v8previouspw after the reset. Traced from the cases: a current value of 5
        // moves into previous, replacing 9; a current value of 0 keeps a previous 9; a current
        // value already equal to kV8Default keeps the previous 7; zeros or nulls give null.
        const char* newPrevious;
    } cases[] = {
        { "no numbers", QVariant(QMetaType::fromType<qint64>()), QVariant(QMetaType::fromType<qint64>()),
            "<null>" },
        { "zeros", 0, 0, "<null>" },
        { "current already the default", QVariant::fromValue<qint64>(468713473), 7, "7" },
        { "current kept as previous", 5, 0, "5" },
        { "current over previous", 5, 9, "5" },
        { "previous kept", 0, 9, "9" },
        { "large unsigned numbers", QVariant::fromValue<qint64>(4000000000LL), 0, "4000000000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // User 1's history is cleared each time, so the new reset row is the only row.
        run(QStringLiteral("DELETE FROM uservalidation WHERE userkey = 1"));
        run(QStringLiteral("UPDATE users SET v8pw = ?, v8previouspw = ? WHERE userkey = 1"),
            { c.current, c.previous });
        commit();
        EXPECT_EQ(f_reset_user_password(1, false, false), 1);
        EXPECT_EQ(history(1), QStringList({ kV8Default + QStringLiteral("|<null>|<null>|8.4|Y|A") }));
        EXPECT_EQ(v8Numbers(1), QStringList({ kV8Default, QString::fromLatin1(c.newPrevious) }));
    }

    // Asked to keep the columns, or given the facility's "9.1" default: USERS untouched.
    run(QStringLiteral("UPDATE users SET v8pw = 5, v8previouspw = 6 WHERE userkey = 2"));
    commit();
    // With the third argument true the row is still written in the 8.4 form, but the users columns
    // stay at 5 and 6.
    EXPECT_EQ(f_reset_user_password(2, false, true), 1);
    EXPECT_EQ(history(2).first(), kV8Default + QStringLiteral("|<null>|<null>|8.4|Y|A"));
    EXPECT_EQ(v8Numbers(2), QStringList({ "5", "6" }));
    // There is no WHERE clause, so every facility gets the 9.1 default; even under 8.4 the reset
    // stores "FAC91" with its upper, and users stays unchanged.
    run(QStringLiteral("UPDATE multifacility SET defaultresetpw = 'FAC91', defaultresetpwupper = 'FAC91UP', "
                       "defaultresetpwversion = '9.1'"));
    commit();
    EXPECT_EQ(f_reset_user_password(2, false, false), 1);
    EXPECT_EQ(history(2).first(), QStringLiteral("FAC91|FAC91UP|<null>|9.1|Y|A"));
    EXPECT_EQ(v8Numbers(2), QStringList({ "5", "6" }));
}

// A failed save leaves the user's history and numbers as they were, even when the version-8
// update that follows fails too and its error report commits.
TEST_P(PasswordReset, FailedSaveCommitsNothing)
{
    const QStringList before = history(2);
    // A known v8pw value lets the second part show that the failed users update changed nothing.
    run(QStringLiteral("UPDATE users SET v8pw = 5 WHERE userkey = 2"));
    commit();
    // From here the backend makes the uservalidation INSERT fail.
    failing::failOn(GetParam(), QStringLiteral("INSERT"), QStringLiteral("uservalidation"));
    EXPECT_EQ(f_reset_user_password(2, false, false), -1);
    EXPECT_EQ(history(2), before);

    g_app_version = QStringLiteral("8.4.0");
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("users"));
    EXPECT_EQ(f_reset_user_password(2, false, false), -1);
    EXPECT_EQ(lines(QStringLiteral("f_reset_user_password - Error updating USERS table. (")), 1);
    EXPECT_EQ(history(2), before) << "the report's commit took nothing of the reset with it";
    // v8pw is still 5 and v8previouspw still null, as set before the call.
    EXPECT_EQ(v8Numbers(2), QStringList({ "5", "<null>" }));
}

// Without the history no active row could be retired: the reset stores nothing and reports the
// read, and the user keeps one active row.
TEST_P(PasswordReset, UnreadableHistoryResetsNothing)
{
    const QStringList before = history(2);
    // The read failure must be lifted before history(), which reads the same table.
    failing::failReadsOf(GetParam(), QStringLiteral("uservalidation"));
    EXPECT_EQ(f_reset_user_password(2, false, false), -1);
    failing::restoreReadsOf(QStringLiteral("uservalidation"));
    EXPECT_EQ(history(2), before);
    EXPECT_EQ(
        lines(QStringLiteral("f_reset_user_password - Error selecting from UserValidation table. (")), 1)
        << textLogLines().join(u'\n').toStdString();
}

TEST_P(PasswordReset, FailedCommitRollsBack)
{
    const QStringList before = history(2);
    // The commit that follows the uservalidation insert fails, so the reset must roll back and
    // return -1.
    failing::failCommitAfterInsert(GetParam(), QStringLiteral("uservalidation"));
    EXPECT_EQ(f_reset_user_password(2, false, false), -1);
    EXPECT_EQ(history(2), before);
    EXPECT_EQ(lines(QStringLiteral("f_reset_user_password - COMMIT Error after updating user tables. (")), 1)
        << textLogLines().join(u'\n').toStdString();
    // The report itself reached the error log.
    EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE 'COMMIT Error after updating user tables.%'")), 1);
}

TEST_P(PasswordReset, LibraryFailureResetsNothing)
{
    const QStringList before = history(2);
    // A short scheme key leaves the library unable to encode, and the logged message names user 2.
    setting(QStringLiteral("schemekey"), QStringLiteral("short"));
    EXPECT_EQ(f_reset_user_password(2, true, false), -1);
    EXPECT_EQ(history(2), before);
    EXPECT_EQ(lines(QStringLiteral(
                  "The default password could not be encoded; the password of user 2 was not reset.")),
        1);
}

TEST_P(PasswordReset, V8HandOverProcedure)
{
    // Only Postgres gets a procedure that records its calls; the other backends go straight to the
    // failure check.
    const bool pg = GetParam() == sqltest::Kind::Postgres;
    if (pg) {
        // The procedure records what it was given.
        run(QStringLiteral("CREATE TABLE v8_calls (message varchar(30), hours integer)"));
        run(QStringLiteral(
            "CREATE OR REPLACE FUNCTION j_handlev8passwordchanges(message varchar, hours integer) "
            "RETURNS void LANGUAGE plpgsql AS $$ BEGIN INSERT INTO v8_calls VALUES (message, hours); "
            "END $$"));
        commit();
    }
    // Traced from the recorded calls: a null hours becomes 24, while 0, -5 and 48 are passed
    // unchanged; each call returns 1.
    for (const rt::Nullable<qint32>& hours : { rt::Nullable<qint32>(), rt::Nullable<qint32>(0),
             rt::Nullable<qint32>(-5), rt::Nullable<qint32>(48) })
        EXPECT_EQ(f_handle_v8_password_changes(hours), 1);
    // One log line for each of the four calls, with no procedure error logged.
    EXPECT_EQ(
        lines(QStringLiteral("Called J_HandleV8PasswordChanges to handle out of sync version 8 passwords")),
        4);
    EXPECT_EQ(lines(QStringLiteral("Error Executing Stored Procedure")), 0);
    if (pg) {
        QStringList calls;
        auto c = sqlca.retrieve(QStringLiteral("SELECT message, hours FROM v8_calls"));
        while (c && c->next())
            calls << c->value(0).toString() + u'/' + c->value(1).toString();
        // The message in every call is g_v8_password_parm, set in SetUp.
        EXPECT_EQ(calls, QStringList({ "STOCK/24", "STOCK/0", "STOCK/-5", "STOCK/48" }));
        // The procedure failing inside the database.
        run(QStringLiteral(
            "CREATE OR REPLACE FUNCTION j_handlev8passwordchanges(message varchar, hours integer) "
            "RETURNS void LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'out of sync'; END $$"));
        commit();
    } else {
        // Without a database connection the call below fails the same way the raising procedure
        // does on Postgres.
        loseDatabase();
    }
    // Either failure returns -1 and writes two log lines, the second giving sqlcode -1.
    EXPECT_EQ(f_handle_v8_password_changes(24), -1);
    EXPECT_EQ(
        lines(QStringLiteral("Login - Error Executing Stored Procedure J_HANDLEV8PASSWORDCHANGES. (")), 1)
        << textLogLines().join(u'\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("J_HandleV8PasswordChanges stored procedure failed (sqlcode = -1).")), 1);
}
