// The password change against the database: what the window reads at open and the save as one
// unit of work. Demonstration data: user 2 ("10002", "jdoe") has an active and an inactive "9.1"
// row, user 1 none; facility 1 holds departments 1 and 2, and both users belong to department 1.

#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/password/PasswordChangeStore.h"

namespace {

const QString kChanged = QStringLiteral("User password changed");

// Each test is instantiated once per backend by SQLTEST_BACKENDS below, and GetParam() names the
// backend that the failing:: injectors act on.
class PasswordChangeSave : public UtilTest {
protected:
    // Facility 1 is the one whose row readFacilityPolicy reads, and with version "9.1.0" the rows
    // a save adds are expected to carry the version text "9.1".
    void SetUp() override
    {
        UtilTest::SetUp();
        g_facility_key = 1;
        g_app_version = QStringLiteral("9.1.0");
    }
    // The commit makes the setup visible to the store's own reads. An ASSERT here only leaves this
    // helper, so the calling test keeps running after a failed statement.
    void run(const QString& statement)
    {
        ASSERT_TRUE(sqlca.execute(statement)) << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
    }
    // Decides and saves a change of the user's password through the real library.
    int change(qint32 user, const QString& password)
    {
        PasswordChangeStore store(user, QStringLiteral("Change Password"));
        // An empty typed text is passed because both users exist; PolicyReads shows that the typed
        // text only becomes the card id when the user key has no row.
        const PasswordChangeUser row = store.readUser(QString());
        EXPECT_TRUE(store.readHistory());
        PasswordChangeContext context;
        context.appVersion = g_app_version;
        // The argument false reads the user policy rather than the admin one (minadminpwlength,
        // checked in PolicyReads).
        context.policy = singleFacilityPolicy(store.readFacilityPolicy(false));
        context.cardId = row.cardId;
        context.userName = row.userName;
        context.v8Current = row.v8Current;
        context.v8Previous = row.v8Previous;
        context.history = store.historyRows();
        context.now = QDateTime::currentDateTime();
        context.defaultResetPassword = m_forms.settings().defaultResetPassword;
        const FormsPasswordEncoder encoder(m_forms);
        const PasswordChangeDecision decision
            = decidePasswordChange({ QString(), password, password, false }, context, encoder);
        EXPECT_EQ(decision.outcome, PasswordChangeDecision::Outcome::Save) << decision.message.toStdString();
        // Returns 0 for a refused change, which keeps it apart from save's 1 (stored) and -1
        // (nothing stored) in the tests.
        if (decision.outcome != PasswordChangeDecision::Outcome::Save)
            return 0;
        return store.save(decision, row, m_forms);
    }
    // What the rules decide for a new password on the rows the store read, under the policy 4, 2, 0.
    PasswordChangeDecision decideOn(const PasswordChangeStore& store, const QString& password) const
    {
        PasswordChangeContext context;
        context.appVersion = g_app_version;
        // Going by how PolicyReads maps the multifacility columns, this means at least 4
        // characters, compared with the last 2 passwords, and no day limit.
        context.policy = { 4, 2, 0 };
        context.history = store.historyRows();
        // A fixed default reset password keeps decideOn independent of the registry settings.
        context.defaultResetPassword = QStringLiteral("5318");
        return decidePasswordChange(
            { QString(), password, password, false }, context, FormsPasswordEncoder(m_forms));
    }
    // The committed history, oldest first: "version|resetpw|status|password matches".
    QStringList history(qint32 user, const QString& password)
    {
        // The rollback ends anything left pending in sqlca, so the select sees only committed
        // rows.
        sqlca.rollback();
        QStringList rows;
        auto c = sqlca.retrieve(QStringLiteral("SELECT version, resetpw, status, mspw, dash, mspwupper FROM "
                                               "uservalidation WHERE userkey = ? ORDER BY uservalidationkey"),
            { user });
        while (c && c->next()) {
            // The dash column is handed to matches as the salt, and a null dash means no salt.
            const bool same = m_forms.matches(c->value(0).toString(), c->value(3).toString(),
                c->isNull(4) ? rt::Nullable<QString>() : rt::Nullable<QString>(c->value(4).toString()),
                password);
            rows << QStringList({ c->value(0).toString(), c->value(1).toString(), c->value(2).toString(),
                                    same ? QStringLiteral("match") : QStringLiteral("-") })
                        .join(u'|');
        }
        return rows;
    }
    QString usersRow(qint32 user)
    {
        QVariant v8, previous, changed;
        sqlca.selectInto(
            QStringLiteral("SELECT v8pw, v8previouspw, pwchangedate FROM users WHERE userkey = ?"), { user },
            { &v8, &previous, &changed });
        const auto text
            = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
        // The change date is reduced to "set" or "<null>" because its value comes from the clock.
        return text(v8) + u'|' + text(previous) + u'|' + (changed.isNull() ? "<null>" : "set");
    }
    int lines(const QString& text) const
    {
        int n = 0;
        // Each line counts at most once, even if it holds the text twice.
        for (const QString& line : textLogLines())
            n += line.contains(text);
        return n;
    }
    PasswordForms m_forms;
};
SQLTEST_BACKENDS(PasswordChangeSave);

TEST_P(PasswordChangeSave, SaveAddsOneActiveRowAndKeepsTheOthers)
{
    // Both of user 2's former rows end up inactive ("I") and only the new row is active and
    // matches. At 9.1 the version-8 columns stay null.
    ASSERT_EQ(change(2, QStringLiteral("Fresh1pw")), 1);
    EXPECT_EQ(
        history(2, QStringLiteral("Fresh1pw")), QStringList({ "9.1|N|I|-", "9.1|N|I|-", "9.1|N|A|match" }));
    EXPECT_EQ(usersRow(2), QStringLiteral("<null>|<null>|set"));
    EXPECT_EQ(lines(kChanged), 1);
    // The upper form stored refuses the same password in another case next time.
    PasswordChangeStore store(2, QString());
    ASSERT_TRUE(store.readHistory());
    // "FRESH1PW" differs from "Fresh1pw" only in case, yet it is refused, so the saved row must
    // hold a form that ignores case.
    EXPECT_EQ(decideOn(store, QStringLiteral("FRESH1PW")).message,
        QStringLiteral("The password is too close to a previous password."));

    // Without an active row the new one is just added.
    ASSERT_EQ(change(1, QStringLiteral("Other2pw")), 1);
    EXPECT_EQ(history(1, QStringLiteral("Other2pw")), QStringList({ "9.1|N|A|match" }));
}

TEST_P(PasswordChangeSave, VersionEightSavesTheNumbers)
{
    // Under "8.4" the new row is tagged "8.4", v8pw receives the V84 number of the new password,
    // and the old current number 77 moves to v8previouspw.
    g_app_version = QStringLiteral("8.4");
    run(QStringLiteral("UPDATE users SET v8pw = 77, v8previouspw = 66 WHERE userkey = 2"));
    ASSERT_EQ(change(2, QStringLiteral("abc123")), 1);
    EXPECT_EQ(history(2, QStringLiteral("abc123")).last(), QStringLiteral("8.4|N|A|match"));
    const QString number = *m_forms.encode(PasswordScheme::V84, QStringLiteral("abc123"));
    EXPECT_EQ(usersRow(2), number + QStringLiteral("|77|set"));
    // A current number that is the default's hands the previous one on.
    const quint32 defaultNumber = m_forms.library().HashPassword(QStringLiteral("5318"));
    run(QStringLiteral("UPDATE users SET v8pw = %1, v8previouspw = 66 WHERE userkey = 2").arg(defaultNumber));
    ASSERT_EQ(change(2, QStringLiteral("xyz789")), 1);
    EXPECT_EQ(usersRow(2),
        *m_forms.encode(PasswordScheme::V84, QStringLiteral("xyz789")) + QStringLiteral("|66|set"));
}

TEST_P(PasswordChangeSave, AFailedStatementOrCommitLeavesTheDatabaseAndLogsNoChange)
{
    struct Case {
        const char* name;
        std::function<void()> inject;
        QString report;
    };
    // Each case injects one failure. The save must return -1, leave both tables as they were, log
    // no change line, and log exactly one error carrying the case's report text.
    const Case cases[] = {
        { "history insert",
            [&] { failing::failOn(GetParam(), QStringLiteral("INSERT"), QStringLiteral("uservalidation")); },
            QStringLiteral("Error Updating password history.") },
        { "USERS update",
            [&] { failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("users")); },
            QStringLiteral("Error Updating USERS table.") },
        { "COMMIT", [&] { failing::failCommitAfterInsert(GetParam(), QStringLiteral("uservalidation")); },
            QStringLiteral("COMMIT Error after Updating USERS table.") },
        // Only the version-8 numbers' update fails; the change date's own update would pass.
        { "version-8 USERS update",
            [&] {
                g_app_version = QStringLiteral("8.4");
                run(QStringLiteral("UPDATE users SET v8pw = 77, v8previouspw = 66 WHERE userkey = 2"));
                // The condition limits the failure to updates that change v8pw, so the change
                // date's separate update on users still succeeds.
                failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("users"),
                    QStringLiteral("NEW.v8pw <> OLD.v8pw"));
            },
            QStringLiteral("Error Updating USERS table.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running the fixture's TearDown and SetUp again per case resets g_facility_key and
        // g_app_version, which the version-8 case changes.
        TearDown();
        SetUp();
        c.inject();
        // The snapshot is taken after the injection, so it holds the database state the failed
        // save must leave unchanged.
        const QStringList before = history(2, QStringLiteral("Fresh1pw"));
        const QString users = usersRow(2);
        EXPECT_EQ(change(2, QStringLiteral("Fresh1pw")), -1);
        // The error report is committed on its own, and this check shows that no part of the
        // failed change was committed with it.
        EXPECT_EQ(history(2, QStringLiteral("Fresh1pw")), before)
            << "the report's commit took nothing with it";
        EXPECT_EQ(usersRow(2), users);
        EXPECT_EQ(lines(kChanged), 0);
        EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE '%1%'").arg(c.report)), 1)
            << textLogLines().join(u'\n').toStdString();
    }
}

// A history that cannot be read holds no password to refuse and no active row to retire: a change
// decided on it stores nothing, and a later read that succeeds lets the change go on with it.
TEST_P(PasswordChangeSave, AHistoryThatCannotBeReadStoresNothing)
{
    ASSERT_EQ(change(2, QStringLiteral("Fresh1pw")), 1);
    const QStringList before = history(2, QStringLiteral("Fresh1pw"));
    ASSERT_EQ(before.last(), QStringLiteral("9.1|N|A|match"));

    // From here, reads of uservalidation fail. readHistory returns false, decideOn sees no rows,
    // and so the reused password passes.
    failing::failReadsOf(GetParam(), QStringLiteral("uservalidation"));
    PasswordChangeStore store(2, QStringLiteral("Change Password"));
    const PasswordChangeUser user = store.readUser(QString());
    EXPECT_FALSE(store.readHistory());
    const PasswordChangeDecision reused = decideOn(store, QStringLiteral("Fresh1pw"));
    ASSERT_EQ(reused.outcome, PasswordChangeDecision::Outcome::Save) << "no row to refuse it by";
    EXPECT_EQ(store.save(reused, user, m_forms), -1);
    // Reads are restored before history() runs, because history() itself reads uservalidation.
    failing::restoreReadsOf(QStringLiteral("uservalidation"));
    EXPECT_EQ(history(2, QStringLiteral("Fresh1pw")), before);
    // The one change line comes from the save at the start of the test. The refused save adds
    // none.
    EXPECT_EQ(lines(kChanged), 1) << "only the first change";
    EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE 'Error Selecting from UserValidation table.%'")), 1);

    // Read again once the database answers: the old password is refused by its row.
    ASSERT_TRUE(store.readHistory());
    EXPECT_EQ(decideOn(store, QStringLiteral("Fresh1pw")).message,
        QStringLiteral("The password is too close to a previous password."));
}

TEST_P(PasswordChangeSave, PolicyReads)
{
    // Facility 1 gets a user minimum of 3, a required number, 5 previous passwords and an admin
    // minimum of 9.
    run(QStringLiteral(
        "UPDATE multifacility SET minuserpwlength = 3, requireuserpwnumber = 'Y', maxpreviouspw = 5, "
        "minadminpwlength = 9 WHERE facilitykey = 1"));
    // Facility 2 asks for 6 characters, an upper-case letter and 10 days before a previous
    // password returns.
    run(QStringLiteral(
        "INSERT INTO multifacility (facilitykey, facilityname, minuserpwlength, requireuserpwupper, "
        "minpreviouspwdays) VALUES (2, 'North', 6, 'Y', 10)"));
    // Department 1 now also belongs to facility 2, so user 2, who is in department 1, falls under
    // both facilities.
    run(QStringLiteral("INSERT INTO facilitydept (facilitykey, departmentkey) VALUES (2, 1)"));
    PasswordChangeStore store(2, QString());
    const PasswordPolicy single = singleFacilityPolicy(store.readFacilityPolicy(false));
    EXPECT_EQ(single, (PasswordPolicy { 3, 5, 0, false, false, true, false }));
    EXPECT_EQ(singleFacilityPolicy(store.readFacilityPolicy(true)).minLength, 9);
    // Worked example: length max(3, 6) = 6, previous count 5 from facility 1, days 10 from
    // facility 2, upper from facility 2 and number from facility 1, field by field.
    EXPECT_EQ(strictestPolicy(single, store.readUserFacilityPolicies(false)),
        (PasswordPolicy { 6, 5, 10, false, true, true, false }));
    // User 99 belongs to no department, so no facility policy applies.
    EXPECT_TRUE(PasswordChangeStore(99, QString()).readUserFacilityPolicies(false).empty());
    g_facility_key = 42;
    // Facility 42 has no row, so readFacilityPolicy gives nothing and the floor policy applies.
    EXPECT_FALSE(store.readFacilityPolicy(false)) << "no row: the floor applies";
    // For a user that exists, the typed text is ignored and the stored card id and user name come
    // back.
    const PasswordChangeUser user = store.readUser(QStringLiteral("typed"));
    EXPECT_EQ(std::tuple(user.cardId, user.userName),
        std::tuple(rt::Nullable<QString>("10002"), rt::Nullable<QString>("jdoe")));
    // User 99 has no row, so the typed text becomes the card id.
    EXPECT_EQ(
        PasswordChangeStore(99, QString()).readUser(QStringLiteral("typed")).cardId, QStringLiteral("typed"));
}

} // namespace
