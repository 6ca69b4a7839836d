// The login check against the database. Demonstration data: user 1 (card "SERVICE", name
// "service") holds the rights 16 and 30 and belongs to department 1; here it gets an active "9.1"
// row whose password is known.

#include "util/tests/KnownPassword.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/password/PasswordForms.h"
#include "util/users/LoginCheck.h"
#include "util/users/LoginThrottle.h"

#include "platform/grid/DataGrid.h"

#include <QFile>

#include <functional>

// Lets the test framework print a QString in a failed expectation as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The password SetUp gives user 1. Each case also checks that it never appears in the text log.
const QString kKnown = QStringLiteral("Start1pw");

class LoginCheck : public UtilTest {
public:
    // Each case starts from this state: the known password is stored, its stored form is kept for
    // the change-due case, and there is no throttle file, so refusal counts start from zero.
    void SetUp() override
    {
        UtilTest::SetUp();
        usePasswordTestGlobals();
        m_stored = giveKnownPassword(1, kKnown);
        QFile::remove(LoginThrottle::storePath()); // a workstation without wrong passwords behind it
    }
    void run(const QString& statement)
    {
        // On failure the database's error text is shown. An ASSERT here ends only this helper, not
        // the test.
        ASSERT_TRUE(sqlca.execute(statement)) << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
    }
    QString m_stored;
};
SQLTEST_BACKENDS(LoginCheck);

TEST_P(LoginCheck, OrderOfTheChecks)
{
    using O = LoginResult::Outcome;
    // Each case names its setup, the typed id and password, the right asked, and the expected
    // outcome and message.
    struct Case {
        const char* name;
        std::function<void(LoginCheck&)> prepare;
        QString id;
        QString password;
        qint32 right;
        O outcome;
        QString message;
    };
    // Builds a prepare step that runs and commits one statement.
    const auto sql = [](const char* statement) {
        return [statement](LoginCheck& t) { t.run(QString::fromUtf8(statement)); };
    };
    const auto none = [](LoginCheck&) {};
    // The order of the checks shows in pairs. A disabled user with a wrong password gets the
    // general refusal, while the right password reveals the disabled state, so the password is
    // checked before the status.
    const Case cases[] = {
        { "card id", none, "SERVICE", kKnown, 30, O::LoggedIn, "" },
        { "user name in another case, blanks around", none, " Service ", " " + kKnown + " ", 30, O::LoggedIn,
            "" },
        { "the same user again after a log-out dropped the rights store",
            [](LoginCheck&) {
                // Imitates a log-out: the user key stays while the rights store is gone, so the
                // login must create it again.
                g_user_key = 1;
                g_user_access.reset();
            },
            "service", kKnown, 30, O::LoggedIn, "" },
        { "no right asked", none, "service", kKnown, 0, O::LoggedIn, "" },
        { "empty user id", none, "  ", kKnown, 30, O::Refused, "Please enter your user ID." },
        { "empty password", none, "service", " ", 30, O::Refused, "Please enter your password." },
        { "unknown user id", none, "nobody", kKnown, 30, O::Refused, kLoginRefused },
        { "wrong password", none, "service", "start1pw", 30, O::Refused, kLoginRefused },
        { "no active row", sql("UPDATE uservalidation SET status = 'I' WHERE userkey = 1"), "service", kKnown,
            30, O::Refused, kLoginRefused },
        { "a stored library failure lets nobody in",
            sql("UPDATE uservalidation SET mspw = 'Error1: no key', dash = NULL WHERE userkey = 1"),
            "service", "Error1: no key", 30, O::Refused, kLoginRefused },
        { "two users answer to the id",
            sql("INSERT INTO users (userkey, usercardnumber, username, userstatus) VALUES (3, 'x', "
                "'SERVICE', "
                "'A')"),
            "service", kKnown, 30, O::Refused, kLoginRefused },
        { "disabled, wrong password: nothing told",
            sql("UPDATE users SET userstatus = 'I' WHERE userkey = 1"), "service", "wrong", 30, O::Refused,
            kLoginRefused },
        { "disabled", sql("UPDATE users SET userstatus = 'I' WHERE userkey = 1"), "service", kKnown, 30,
            O::Refused, "User account is disabled." },
        { "every department expired",
            sql("UPDATE userdept SET expirationdate = '2020-01-01 00:00:00' WHERE userkey = 1"), "service",
            kKnown, 30, O::Refused, "User account has expired." },
        { "not at the workstation's department", [](LoginCheck&) { g_department_key = 2; }, "service", kKnown,
            30, O::Refused, "User account is not assigned to this department." },
        { "without the right", none, "service", kKnown, 53, O::Refused,
            "User does not have \u2068Schedule 1\u2069 rights." },
        { "reset password", sql("UPDATE uservalidation SET resetpw = 'Y' WHERE userkey = 1"), "service",
            kKnown, 30, O::ChangeDue, "" },
        { "a failed read checks nothing", sql("ALTER TABLE uservalidation RENAME TO uservalidation_gone"),
            "service", "wrong", 30, O::NotChecked, kLoginNotRead },
    };
    // Tearing down and setting up again for each case keeps one case's changes to the database and
    // globals from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare(*this);
        const LoginResult r = checkLogin(c.id, c.password, c.right, QStringLiteral("wr_login"));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        // Only a login that got in or must change its password names user 1.
        EXPECT_EQ(r.userKey, c.outcome == O::Refused || c.outcome == O::NotChecked ? 0 : 1);
        EXPECT_EQ(r.storedPassword, c.outcome == O::ChangeDue ? m_stored : QString());
        EXPECT_FALSE(textLogLines().join(u'\n').contains(kKnown)) << "a password is never logged";
        // Empty-input answers and an unread table never reached the password check, so nothing is
        // logged or counted for them.
        const bool checked = c.outcome != O::NotChecked && c.message != u"Please enter your user ID."
            && c.message != u"Please enter your password.";
        if (c.outcome == O::Refused && checked) {
            // The log keeps a stored name as it is; the user is told it isolated in the sentence.
            const QString logged = QString(c.message).remove(QChar(0x2068)).remove(QChar(0x2069));
            // The schedule case, for example, expects "Login refused for user ID service: User
            // does not have Schedule 1 rights." exactly once.
            EXPECT_EQ(
                count(QStringLiteral("systemparm = 'Login' AND errorcodeparm LIKE 'Login refused for user "
                                     "ID %1: %2'")
                          .arg(c.id.trimmed(), logged)),
                1);
        } else {
            // Logged-in, change-due and unchecked cases leave no refusal line at all.
            EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE 'Login refused%'")), 0);
        }
        // Only a wrong user ID or password counts toward the limits, the id's and the workstation's.
        const int counted = checked && c.message == kLoginRefused ? 1 : 0;
        // A new throttle reads the shared store, so this sees what checkLogin wrote: a disabled or
        // expired user counts 0, a wrong password 1.
        EXPECT_EQ(LoginThrottle().counts().refusedInARow(c.id), counted);
        EXPECT_EQ(LoginThrottle().counts().refusedAtWorkstation(), counted);
    }
}

// A row kept in the 8.4 scheme still logs in with its password and refuses another.
TEST_P(LoginCheck, VersionEightForm)
{
    g_app_version = QStringLiteral("8.4");
    const PasswordForms forms;
    run(QStringLiteral(
        "UPDATE uservalidation SET mspw = '%1', dash = NULL, version = '8.4' WHERE userkey = 1")
            .arg(*forms.encode(PasswordScheme::V84, QStringLiteral("abc123"))));
    EXPECT_EQ(checkLogin("service", "abc123", 30, "wr_login").outcome, LoginResult::Outcome::LoggedIn);
    EXPECT_EQ(checkLogin("service", "xyz999", 30, "wr_login").outcome, LoginResult::Outcome::Refused);
}

} // namespace
