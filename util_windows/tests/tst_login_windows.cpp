// The two login windows offscreen, opened by class name as the frame opens them, with a scripted
// user. Demonstration data: user 1 (card "SERVICE", name "service") holds the rights 16 and 30;
// here it gets an active "9.1" row whose password is known.

#include "testsupport/TypingUser.h"
#include "util/tests/KnownPassword.h"
#include "util/tests/UtilTestFixture.h"

#include "util/desktop/u_window.h"
#include "util/globals.h"
#include "util/password/PasswordForms.h"
#include "util/users/LoginCheck.h"
#include "util/users/LoginThrottle.h"
#include "util_windows/w_login.h"
#include "util_windows/wr_change_pw.h"
#include "util_windows/wr_login.h"

#include "platform/core/DateFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <functional>

// Lets googletest print a QString mismatch as quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The password that resetFlag gives user 1 before every test.
const QString kKnown = QStringLiteral("Start1pw");

// The application's frame as far as the login sheet sees it.
class TestFrame : public rt::Frame {
    Q_OBJECT
public:
    // Counts the sheet's hand-over after a login; Q_INVOKABLE lets the sheet call ue_after_login
    // by name through Qt's meta-object system.
    int afterLogin = 0;
    int closeRequests = 0;
    Q_INVOKABLE void ue_after_login() { ++afterLogin; }
    // Counts each close request, such as the one that follows the sheet's Cancel.
    void closequery() override
    {
        ++closeRequests;
        rt::Message().ReturnValue = 1; // the guarded exit goes on elsewhere
    }
};

class LoginWindows : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        usePasswordTestGlobals();
        g_login_access_key = 30;
        // Cleared so the user id checked after a login can only have been set by that login.
        g_user_id.clear();
        // Every test starts with the known password and the change flag "N".
        resetFlag(QStringLiteral("N"));
    }
    // A flag of "Y" makes the next login ask for a password change first.
    static void resetFlag(const QString& flag) { giveKnownPassword(1, kKnown, flag); }
    // Opens wr_login with `parm` and plays the script on it (and on the windows it opens).
    double showDialog(const QString& parm, std::initializer_list<rt::ScriptedResponseWindows::Action> actions)
    {
        auto* window = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_login"));
        // EXPECT rather than ASSERT, because googletest's fatal assertions need a function
        // returning void and this one returns the answer.
        EXPECT_NE(qobject_cast<wr_login*>(window), nullptr);
        // The script stays alive through the modal open, and each action is handed the next window
        // that opens, in order.
        rt::ScriptedResponseWindows script(actions);
        // Reset so an answer left by an earlier dialog is never read as this one's.
        rt::Message().DoubleParm = 0;
        rt::OpenWithParm(window, parm);
        // Class names of the windows the script handled, for tests that check which windows
        // appeared.
        m_opened = script.opened();
        return rt::Message().DoubleParm;
    }
    // Sets both fields directly and clicks OK, with no focus changes or key presses, unlike the
    // typed tries in other tests.
    static void enter(LoginPanel& panel, const QString& id, const QString& password)
    {
        panel.sle_userid->setText(id);
        panel.sle_password->setText(password);
        rt::trigger_event(panel.cb_ok, "clicked");
    }
    static rt::ScriptedResponseWindows::Action login(const QString& id, const QString& password)
    {
        // Captures by value, because the action runs later, inside showDialog.
        return [=](rt::Window* w) { enter(dynamic_cast<LoginPanel&>(*w), id, password); };
    }
    QStringList boxes() const { return m_boxes.askedTexts(); }
    QStringList m_opened;
};
// Runs every test once for each database backend.
SQLTEST_BACKENDS(LoginWindows);

TEST_P(LoginWindows, DialogAnswersOneAfterALoginAndStaysOpenOnARefusal)
{
    QString left;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    const double answer = showDialog(QStringLiteral("login"), { [&](rt::Window* w) {
        auto& panel = dynamic_cast<LoginPanel&>(*w);
        echo = panel.sle_password->echoMode();
        enter(panel, QStringLiteral("service"), QStringLiteral("wrong"));
        EXPECT_FALSE(w->isClosed());
        left = panel.sle_password->text();
        // The id is given with spaces around it and is still accepted; g_user_id is then stored as
        // plain "service".
        enter(panel, QStringLiteral(" service "), kKnown);
    } });
    EXPECT_EQ(answer, 1.0);
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(left, QString()) << "a refusal empties the password";
    EXPECT_EQ(boxes(), QStringList({ kLoginRefused }));
    EXPECT_EQ(std::tuple(g_user_key, g_user_id), std::tuple(1, QStringLiteral("service")));
    // No message box may be left marked open.
    EXPECT_FALSE(g_messagebox_open);
}

TEST_P(LoginWindows, DialogModeChoosesTheRight)
{
    g_login_access_key = 53; // the application's login right, which user 1 does not hold
    // Upper-case "LOGIN" still asks for g_login_access_key, which user 1 lacks, so the answer is
    // -1 and nobody is logged in.
    EXPECT_EQ(showDialog(QStringLiteral("LOGIN"), { login(QStringLiteral("service"), kKnown) }), -1.0);
    // The right's name sits between Unicode isolation marks in the box text.
    EXPECT_EQ(boxes(), QStringList({ "User does not have \u2068Schedule 1\u2069 rights." }));
    EXPECT_EQ(g_user_key, 0);
    EXPECT_EQ(showDialog(QStringLiteral("witness"), { login(QStringLiteral("service"), kKnown) }), 1.0)
        << "any other mode asks for the login dialog right";
}

TEST_P(LoginWindows, DialogEveryOtherWayOutAnswersMinusOne)
{
    // Cancel, the window's close box and the idle time-out closing all response windows each end
    // the dialog with -1.
    const std::pair<const char*, rt::ScriptedResponseWindows::Action> ways[] = {
        { "Cancel",
            [](rt::Window* w) { rt::trigger_event(dynamic_cast<LoginPanel&>(*w).cb_cancel, "clicked"); } },
        { "close box", [](rt::Window* w) { w->QWidget::close(); } },
        { "idle time-out", [](rt::Window*) { u_window().uf_close_response_windows(true); } },
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EQ(showDialog(QStringLiteral("login"), { way }), -1.0);
    }
    EXPECT_EQ(g_user_key, 0);
}

TEST_P(LoginWindows, ResetPasswordIsChangedFirst)
{
    // Flag "Y" makes the correct login open the change window before letting the user in.
    resetFlag(QStringLiteral("Y"));
    QString shown;
    // Cancelled change: no login.
    EXPECT_EQ(showDialog(QStringLiteral("login"),
                  { login(QStringLiteral("service"), kKnown),
                      [&](rt::Window* w) {
                          auto& change = dynamic_cast<wr_change_pw&>(*w);
                          shown = change.sle_currentpw->text();
                          rt::trigger_event(change.cb_cancel, "clicked");
                      } }),
        -1.0);
    // The change window shows a fixed mask in the current-password field, never the password
    // itself.
    EXPECT_EQ(shown, wr_change_pw::kStoredPasswordMask);
    EXPECT_EQ(boxes(), QStringList({ "The password must be changed before you can log in." }));
    EXPECT_EQ(g_user_key, 0);

    // A saved change lets the user in, and the new password holds from then on.
    EXPECT_EQ(showDialog(QStringLiteral("login"),
                  { login(QStringLiteral("service"), kKnown),
                      [](rt::Window* w) {
                          auto& change = dynamic_cast<wr_change_pw&>(*w);
                          change.sle_newpw->setText(QStringLiteral("Fresh2pw"));
                          change.sle_confirmpw->setText(QStringLiteral("Fresh2pw"));
                          rt::trigger_event(change.cb_ok, "clicked");
                      } }),
        1.0);
    // Exactly these two windows opened, in this order.
    EXPECT_EQ(m_opened, QStringList({ "wr_login", "wr_change_pw" }));
    EXPECT_EQ(g_user_key, 1);
    // A fresh check with the new password and right 30 shows that the change was stored.
    const LoginResult next
        = checkLogin(QStringLiteral("service"), QStringLiteral("Fresh2pw"), 30, QStringLiteral("t"));
    EXPECT_EQ(next.outcome, LoginResult::Outcome::LoggedIn) << next.message.toStdString();
}

TEST_P(LoginWindows, SheetHandsTheLoginToTheFrame)
{
    TestFrame frame;
    // The sheet reaches the frame through g_frame.
    g_frame = &frame;
    QPointer<rt::Window> sheet = rt::Factory::createAs<rt::Window>(QStringLiteral("w_login"));
    ASSERT_NE(qobject_cast<w_login*>(sheet.data()), nullptr);
    // A result of 1 means the sheet opened.
    ASSERT_EQ(rt::OpenSheetWithParm(sheet, QStringLiteral("login"), &frame), 1);
    auto& panel = dynamic_cast<LoginPanel&>(*sheet);
    enter(panel, QStringLiteral("service"), QStringLiteral("wrong"));
    EXPECT_EQ(frame.afterLogin, 0);
    EXPECT_FALSE(sheet->isClosed());
    enter(panel, QStringLiteral("service"), kKnown);
    // Lets the sheet's close finish before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(frame.afterLogin, 1);
    EXPECT_TRUE(!sheet || sheet->isClosed());
    EXPECT_EQ(g_user_key, 1);

    // Cancel closes the sheet and asks the frame to close.
    QPointer<rt::Window> again = rt::Factory::createAs<rt::Window>(QStringLiteral("w_login"));
    ASSERT_EQ(rt::OpenSheetWithParm(again, QStringLiteral("login"), &frame), 1);
    rt::trigger_event(dynamic_cast<LoginPanel&>(*again).cb_cancel, "clicked");
    QApplication::processEvents();
    EXPECT_TRUE(!again || again->isClosed());
    // Cancel asks the frame to close exactly once, and adds no second hand-over.
    EXPECT_EQ(frame.closeRequests, 1);
    EXPECT_EQ(frame.afterLogin, 1);
    // The frame is a local of this test, so the global must not point at it after the test
    // returns.
    g_frame = nullptr;
}

// Wrong passwords for one user id: three cost nothing, then that id waits, and the window counts
// the wait down; a try made meanwhile is not checked and keeps what was typed, so Enter goes
// through once the wait is over. Another user is not held meanwhile, and the wait outlives the
// window (as it outlives the program).
TEST_P(LoginWindows, OneUsersWrongPasswordsMakeOnlyThatUserWaitAndTheWaitRunsDown)
{
    // Throttle counts are kept in this file so they outlive the window; removing it keeps earlier
    // runs from counting.
    QFile::remove(LoginThrottle::storePath());
    giveKnownPassword(2, QStringLiteral("Jdoe2pw"));
    qint64 now = 1772442000;
    // The clock returns now by reference, so adding to now moves the throttle's time forward
    // without any real waiting.
    LoginThrottle::setClockForTesting([&] { return now; });
    const auto refusals = [&] { return count(QStringLiteral("errorcodeparm LIKE 'Login refused%'")); };
    // "second" for 1 and "seconds" otherwise, so 5 gives "5 seconds".
    const auto waitText = [](int seconds) {
        return QStringLiteral(
            "Too many incorrect logins for this user ID. Please wait %1 second%2, then try again.")
            .arg(seconds)
            .arg(seconds == 1 ? "" : "s");
    };
    // Moves the clock, then fires the timer's timeout at once instead of waiting; the timer must
    // still be running.
    const auto tick = [&](LoginPanel& panel, int seconds) {
        now += seconds;
        EXPECT_TRUE(panel.tm_wait->isActive());
        QMetaObject::invokeMethod(panel.tm_wait, "timeout");
    };

    QString label;
    QString shownAfterThird;
    EXPECT_EQ(showDialog(QStringLiteral("login"), { [&](rt::Window* w) {
        auto& panel = dynamic_cast<LoginPanel&>(*w);
        label = panel.st_userid->text();
        ASSERT_TRUE(activate(w));
        ASSERT_EQ(QApplication::focusWidget(), panel.sle_userid);
        type(QStringLiteral("service"));
        press(Qt::Key_Tab);
        // Each Return refuses the try, shows a box and puts focus back on the password field; no
        // wait text appears before the third refusal.
        for (const char* wrong : { "wrong1", "wrong2", "wrong3" }) {
            EXPECT_EQ(panel.st_wait->text(), QString());
            type(QString::fromLatin1(wrong));
            press(Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), panel.sle_password);
        }
        shownAfterThird = panel.st_wait->text();
        rt::trigger_event(panel.cb_cancel, "clicked");
    } }),
        -1.0);
    EXPECT_EQ(label, QStringLiteral("User ID:"));
    EXPECT_EQ(boxes(), QStringList(3, kLoginRefused));
    // The third refusal starts a five-second wait for this user id only.
    EXPECT_EQ(shownAfterThird, waitText(5));
    EXPECT_EQ(refusals(), 3);

    // The next user logs in at once.
    EXPECT_EQ(
        showDialog(QStringLiteral("login"), { login(QStringLiteral("jdoe"), QStringLiteral("Jdoe2pw")) }),
        1.0);
    EXPECT_EQ(g_user_key, 2);
    g_user_key = 0;

    // The window opens again (as after a restart of the program): "service" still waits.
    QStringList shown;
    EXPECT_EQ(showDialog(QStringLiteral("login"), { [&](rt::Window* w) {
        auto& panel = dynamic_cast<LoginPanel&>(*w);
        ASSERT_TRUE(activate(w));
        type(QStringLiteral("service"));
        press(Qt::Key_Tab);
        // One second of the five has passed, so the next refused-early try shows 4.
        now += 1;
        type(kKnown);
        press(Qt::Key_Return); // too early: not checked, not refused
        shown << panel.st_wait->text();
        EXPECT_EQ(panel.sle_password->text(), kKnown) << "what was typed stays";
        EXPECT_EQ(QApplication::focusWidget(), panel.sle_password);
        // Traced from here: 4 seconds remain, 2 more pass and 2 show, 1 more shows 1, and the last
        // second reaches 0, which clears the text and stops the timer.
        tick(panel, 2);
        shown << panel.st_wait->text();
        tick(panel, 1);
        shown << panel.st_wait->text();
        tick(panel, 1);
        shown << panel.st_wait->text();
        EXPECT_FALSE(panel.tm_wait->isActive()) << "the wait is over";
        EXPECT_EQ(g_user_key, 0);
        // The password typed before the wait is still in the field, so Enter alone logs in.
        press(Qt::Key_Return);
    } }),
        1.0);
    EXPECT_EQ(shown, QStringList({ waitText(4), waitText(2), waitText(1), QString() }));
    EXPECT_EQ(boxes().mid(3), QStringList()) << "a try that waits opens no box";
    EXPECT_EQ(g_user_key, 1);
    EXPECT_EQ(refusals(), 3) << "a try that waits is neither checked nor logged";
    EXPECT_EQ(LoginThrottle().counts().refusedInARow(QStringLiteral("service")), 0)
        << "the right password starts the count again";
    // Gives the throttle back its real clock for other tests.
    LoginThrottle::setClockForTesting({});
}

} // namespace

#include "tst_login_windows.moc"
