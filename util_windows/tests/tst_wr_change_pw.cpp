// The password-change window offscreen, opened by class name with its parameter as the login
// windows and the applications open it, and answered by a scripted user. Demonstration data:
// user 2 ("10002", "jdoe") has an active "9.1" row; user 1 ("SERVICE") gets one here whose
// password is known.

#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/FailingStatements.h"
#include "util/tests/KnownPassword.h"
#include "util/tests/UtilTestFixture.h"

#include "util/desktop/u_window.h"
#include "util/errors/RoutedErrors.h"
#include "util/globals.h"
#include "util/password/ChangePasswordParm.h"
#include "util/password/PasswordForms.h"
#include "util_windows/wr_change_pw.h"
#include "util_windows/wr_error_handler.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QTest>

#include <functional>

// Lets GoogleTest print a QString in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The password knownPassword() gives user 1; the tests type it as the current password or check
// that it is refused for reuse.
const QString kKnown = QStringLiteral("Start1pw");

// Types into the box that has the focus, a key event per character as the keyboard (or an input
// method committing a character) delivers it.
void typeIntoFocus(QWidget& window, const QString& text)
{
    // For each character the key code is the Unicode value of its upper-case form and the text is
    // the character itself, e.g. "a" sends Qt::Key_A with text "a"; the focus widget is looked up
    // again for each key.
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, window.focusWidget(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

class ChangePasswordWindow : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        usePasswordTestGlobals();
    }
    // Gives user 1 an active reset row holding kKnown; answers its stored form.
    static QString knownPassword() { return giveKnownPassword(1, kKnown, QStringLiteral("Y")); }
    // Opens the window with `parm`; `user` plays the user once it is up. Answers the window's answer.
    QString show(const QString& parm, const std::function<void(wr_change_pw&)>& user)
    {
        auto* window = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_change_pw"));
        // Checks that the factory made a wr_change_pw, since the script casts the window to that
        // type.
        EXPECT_NE(qobject_cast<wr_change_pw*>(window), nullptr);
        if (!window)
            return QStringLiteral("<no window>");
        // Kept alive across OpenWithParm so the scripted user plays the window once it is up.
        rt::ScriptedResponseWindows script { [&](rt::Window* up) { user(static_cast<wr_change_pw&>(*up)); } };
        // A marker answer: a window that never writes StringParm yields "<unanswered>".
        rt::Message().StringParm = QStringLiteral("<unanswered>");
        rt::OpenWithParm(window, parm);
        return rt::Message().StringParm;
    }
    static void type(wr_change_pw& w, const QString& newPassword, const QString& confirmation)
    {
        w.sle_newpw->setText(newPassword);
        w.sle_confirmpw->setText(confirmation);
    }
    static void ok(wr_change_pw& w) { rt::trigger_event(w.cb_ok, "clicked"); }
    // Texts of the message boxes asked so far in the test, in order; tests that loop take the new
    // ones with mid.
    QStringList boxes() const { return m_boxes.askedTexts(); }
    // The messages of the window's entries in the text log.
    QStringList entries() const
    {
        // Keeps only the window's lines and takes the text between the first " - " and the next "
        // > ": a line "... > wr_change_pw - User password changed  > ..." gives "User password
        // changed".
        QStringList found;
        for (const QString& line : textLogLines())
            if (line.contains(QStringLiteral("> wr_change_pw - ")))
                found << line.section(QStringLiteral(" - "), 1).section(QStringLiteral("  > "), 0, 0);
        return found;
    }
    // The committed history of a user, oldest first: "status|matches password".
    QStringList history(qint32 user, const QString& password)
    {
        // Drops any uncommitted work first, so only committed rows are read.
        sqlca.rollback();
        const PasswordForms forms;
        QStringList rows;
        // Creation date sorts oldest first; the key orders rows created at the same moment.
        auto c = sqlca.retrieve(QStringLiteral("SELECT status, version, mspw, dash FROM uservalidation WHERE "
                                               "userkey = ? ORDER BY creationdate, uservalidationkey"),
            { user });
        // A failed query gives a null cursor and so an empty history; a null dash column is passed
        // on as an empty Nullable.
        while (c && c->next())
            rows << c->value(0).toString() + u'|'
                    + (forms.matches(c->value(1).toString(), c->value(2).toString(),
                           c->isNull(3) ? rt::Nullable<QString>()
                                        : rt::Nullable<QString>(c->value(3).toString()),
                           password)
                            ? QStringLiteral("match")
                            : QStringLiteral("-"));
        return rows;
    }
};
// Instantiates the parameterized tests; GetParam() is what the tests hand to the failing helpers.
SQLTEST_BACKENDS(ChangePasswordWindow);

TEST_P(ChangePasswordWindow, FromALoginTheStoredFormIsMaskedAndTheChangeIsSaved)
{
    const QString stored = knownPassword();
    QString shown, title;
    bool displayOnly = false, newFocused = false;
    QList<QLineEdit::EchoMode> echo;
    const QString answer
        = show(ChangePasswordParm::forLogin(1, stored, QStringLiteral("SERVICE")), [&](wr_change_pw& w) {
              shown = w.sle_currentpw->text();
              displayOnly = w.sle_currentpw->DisplayOnly();
              newFocused = w.focusWidget() == w.sle_newpw;
              title = w.Title();
              echo = { w.sle_newpw->echoMode(), w.sle_confirmpw->echoMode() };
              type(w, QStringLiteral("5318"), QStringLiteral("5318")); // the default is refused
              ok(w);
              EXPECT_FALSE(w.isClosed());
              EXPECT_EQ(w.sle_newpw->text(), QString()) << "a refusal empties the new boxes";
              type(w, QStringLiteral("Fresh2pw"), QStringLiteral("Fresh2pw"));
              // The second OK, with an allowed password, saves and closes.
              ok(w);
          });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_EQ(shown, wr_change_pw::kStoredPasswordMask);
    EXPECT_FALSE(shown.contains(stored));
    EXPECT_TRUE(displayOnly);
    EXPECT_TRUE(newFocused);
    EXPECT_EQ(title, QStringLiteral("Change Password"));
    EXPECT_EQ(echo, (QList<QLineEdit::EchoMode> { QLineEdit::Password, QLineEdit::Password }));
    EXPECT_EQ(boxes(), QStringList({ "This password is not allowed. Please enter a different password." }));
    // The old row is turned inactive ("I") and the new active row ("A") matches the new password.
    EXPECT_EQ(history(1, QStringLiteral("Fresh2pw")), QStringList({ "I|-", "A|match" }));
    EXPECT_EQ(entries(),
        QStringList({ "Change Password opened",
            "User assigned to multiple facilities. Accounting for other "
            "facility password strengths.",
            "User password changed" }));
    // No message box may still be open once the window has answered.
    EXPECT_FALSE(g_messagebox_open);
}

// A login opens the window for a reset password: as it opens it says why and what a new password
// must be, and a character the rule does not allow, typed key by key, is refused with the
// characters it allows. A password of the same user that is not a reset one gets no reason.
TEST_P(ChangePasswordWindow, AResetPasswordIsExplainedAndARefusedCharacterNamesTheAllowedOnes)
{
    // Shared by the rows below: the version-8 rule and refusal both end with this text, and the
    // version-9 rule and refusal both end with the printable list.
    const QString lettersAndDigits = QStringLiteral(
        "Password must contain numbers and letters only. Allowed are the letters A to Z and a to z and "
        "the digits 0 to 9.");
    const QString printable = QStringLiteral(
        "Allowed are the letters A to Z and a to z, the digits 0 to 9, the space and the signs "
        "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    struct Case {
        const char* name;
        const char* appVersion;
        const char* resetFlag;
        QString rule;
        QString refused;
        QString refusal;
        QString accepted; // a new one each time: the version-8 scheme refuses the current one again
    };
    const Case cases[] = {
        { "version 8, an accented letter", "8.4.0", "Y",
            QStringLiteral("The password must be 4 to 8 characters in length. ") + lettersAndDigits,
            QStringLiteral("Caf\u00e912"), lettersAndDigits, QStringLiteral("Fresh2pw") },
        { "version 8, another script", "8.4.0", "Y",
            QStringLiteral("The password must be 4 to 8 characters in length. ") + lettersAndDigits,
            QStringLiteral("\u4e2d\u6587ab12"), lettersAndDigits, QStringLiteral("Fresh3pw") },
        { "version 9, not a reset password", "9.1.0", "N",
            QStringLiteral("The password must be at least 4 characters in length. ") + printable,
            QStringLiteral("Na\u00efve12"),
            QStringLiteral("An invalid character was found in the password. ") + printable,
            QStringLiteral("Fresh4pw") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The application version chooses the rule: 8.4.0 expects "4 to 8 characters" and letters
        // and digits only, 9.1.0 "at least 4" and printable characters.
        g_app_version = QLatin1String(c.appVersion);
        // Each case stores a fresh password with its own reset flag; only "Y" must bring up the
        // reason.
        const QString stored = giveKnownPassword(1, kKnown, QLatin1String(c.resetFlag));
        // Boxes pile up across cases, so only the ones after this count are compared.
        const qsizetype boxesBefore = boxes().size();
        QString reason, rule;
        bool reasonShown = false, ruleAboveBoxes = false;
        const QString answer
            = show(ChangePasswordParm::forLogin(1, stored, QStringLiteral("SERVICE")), [&](wr_change_pw& w) {
                  reasonShown = w.st_reason->isVisibleTo(&w);
                  reason = w.st_reason->text();
                  rule = w.st_rule->isVisibleTo(&w) ? w.st_rule->text() : QString();
                  // The rule's bottom edge must lie above the current password label's top.
                  ruleAboveBoxes = w.st_rule->geometry().bottom() < w.st_currentpw->y();
                  // The refused password comes first; after its refusal the focus must be back in
                  // the new password box, which the assert at the top of the next pass checks.
                  for (const QString& password : { c.refused, c.accepted }) {
                      ASSERT_EQ(w.focusWidget(), w.sle_newpw);
                      typeIntoFocus(w, password);
                      QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
                      ASSERT_EQ(w.focusWidget(), w.sle_confirmpw);
                      typeIntoFocus(w, password);
                      EXPECT_EQ(w.sle_confirmpw->text(), password);
                      // Clicked with the mouse the way a user does, not through trigger_event.
                      QTest::mouseClick(w.cb_ok, Qt::LeftButton);
                  }
              });
        EXPECT_EQ(answer, QStringLiteral("1"));
        EXPECT_EQ(reasonShown, QLatin1String(c.resetFlag) == u"Y");
        if (reasonShown) {
            EXPECT_EQ(
                reason, QStringLiteral("Your password has been reset and must be changed before you go on."));
        }
        EXPECT_EQ(rule, c.rule);
        EXPECT_TRUE(ruleAboveBoxes);
        // Exactly one box per case: the refusal of the refused password.
        EXPECT_EQ(boxes().mid(boxesBefore), QStringList { c.refusal });
        // The last row is the newly active one and must match the accepted password.
        EXPECT_EQ(history(1, c.accepted).last(), QStringLiteral("A|match"));
    }
}

TEST_P(ChangePasswordWindow, WithoutAStoredFormTheCurrentPasswordIsAsked)
{
    knownPassword();
    bool editable = false, currentFocused = false;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    // A parameter without a stored form, unlike forLogin's, so the current password box must be
    // editable and focused.
    const QString answer = show(QStringLiteral("1,Qzt<,Qzt<,Qzt<SERVICE"), [&](wr_change_pw& w) {
        editable = !w.sle_currentpw->DisplayOnly();
        currentFocused = w.focusWidget() == w.sle_currentpw;
        echo = w.sle_currentpw->echoMode();
        // A wrong current password must empty that box and put the focus back in it.
        w.sle_currentpw->setText(QStringLiteral("wrong"));
        type(w, QStringLiteral("Fresh2pw"), QStringLiteral("Fresh2pw"));
        ok(w);
        EXPECT_EQ(w.sle_currentpw->text(), QString());
        EXPECT_EQ(w.focusWidget(), w.sle_currentpw);
        // Accepted with a space on each side, so the typed current password is compared without
        // them.
        w.sle_currentpw->setText(u' ' + kKnown + u' ');
        ok(w);
    });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_TRUE(editable);
    EXPECT_TRUE(currentFocused);
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(boxes(), QStringList({ "The current password is not correct." }));
    EXPECT_EQ(history(1, QStringLiteral("Fresh2pw")).last(), QStringLiteral("A|match"));
}

TEST_P(ChangePasswordWindow, SpecialModesAnswerTheEncodedPasswordAndSaveNothing)
{
    const PasswordForms forms;
    // Expected answers: the first row's password encoded with V90; the second row's two V91
    // encodings, as typed and in upper case, joined by the separator.
    const QString hashed = *forms.encode(PasswordScheme::V90, QStringLiteral("Tool1"));
    const QString pair = *forms.encode(PasswordScheme::V91, QStringLiteral("Reset9"))
        + kChangePasswordSeparator + *forms.encode(PasswordScheme::V91, QStringLiteral("RESET9"));
    struct Case {
        const char* name;
        QString field5;
        QString password;
        QString answer; // "" = user mode: Cancel answers "0"
        QString entry;
    };
    // Only the second row's exact spelling enters that mode: the upper-case spelling falls back to
    // the user mode, where Cancel answers "0" and nothing marks the opening in the log.
    const Case cases[] = {
        { "TOLVEX in any case, more text", "tolvex Password", "Tool1", hashed,
            "Change Password opened for Tolvex (Plovenhurst)" },
        { "exactly Multi-Facility Setup", "Multi-Facility Setup", "Reset9", pair,
            "Change Password opened for Multi-facility" },
        { "another case is the user mode", "MULTI-FACILITY SETUP", "Reset9", QString(), QString() },
    };
    // Taken once; the end compares against it to prove that no mode stored a row.
    const QStringList before = history(2, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no app.log in the test folder, since the check below expects this
        // case's opening entry first.
        QFile::remove(folder() + QStringLiteral("/app.log"));
        QString title, shown;
        bool displayOnly = false;
        const QString answer
            = show(QStringLiteral("2,Qzt<,Qzt<,Qzt<10002,Qzt<") + c.field5, [&](wr_change_pw& w) {
                  title = w.Title();
                  shown = w.sle_currentpw->text();
                  displayOnly = w.sle_currentpw->DisplayOnly();
                  type(w, c.password, c.password);
                  // The user-mode row has no answer to compare, so it leaves by Cancel; the others
                  // press OK.
                  if (c.answer.isEmpty())
                      rt::trigger_event(w.cb_cancel, "clicked");
                  else
                      ok(w);
              });
        // The fifth field becomes the title in every mode.
        EXPECT_EQ(title, c.field5);
        if (c.answer.isEmpty()) {
            EXPECT_EQ(answer, QStringLiteral("0"));
            EXPECT_FALSE(displayOnly);
            EXPECT_FALSE(entries().join(u'|').contains(QStringLiteral("Change Password opened")));
            continue;
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shown, QStringLiteral("5318")) << "the default text, no user's secret";
        EXPECT_TRUE(displayOnly);
        EXPECT_EQ(entries().value(0), c.entry);
    }
    EXPECT_EQ(history(2, QString()), before);
}

TEST_P(ChangePasswordWindow, EveryOtherWayOutAnswersZero)
{
    // A stored form that is not the user's, so no way out can be a change.
    const QString parm = ChangePasswordParm::forLogin(2, QStringLiteral("stored"), QStringLiteral("10002"));
    const std::pair<const char*, std::function<void(wr_change_pw&)>> ways[] = {
        { "Cancel", [](wr_change_pw& w) { rt::trigger_event(w.cb_cancel, "clicked"); } },
        { "close box", [](wr_change_pw& w) { w.QWidget::close(); } },
        { "idle time-out", [](wr_change_pw&) { u_window().uf_close_response_windows(true); } },
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EQ(show(parm, way), QStringLiteral("0"));
    }
    // User 2's rows stay as they were, none matching an empty password.
    EXPECT_EQ(history(2, QString()), QStringList({ "I|-", "A|-" }));
}

TEST_P(ChangePasswordWindow, AFailedSaveAnswersMinusOneAndChangesNothing)
{
    const QString stored = knownPassword();
    // Makes the UPDATE of users fail, so the save must fail.
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("users"));
    const QString answer
        = show(ChangePasswordParm::forLogin(1, stored, QStringLiteral("SERVICE")), [&](wr_change_pw& w) {
              type(w, QStringLiteral("Fresh2pw"), QStringLiteral("Fresh2pw"));
              ok(w);
          });
    EXPECT_EQ(answer, QStringLiteral("-1"));
    // Still the single active row with kKnown: the failed save left no new or deactivated row
    // behind.
    EXPECT_EQ(history(1, kKnown), QStringList({ "A|match" }));
    EXPECT_FALSE(entries().contains(QStringLiteral("User password changed")));
}

// The history cannot be read as the window opens: the failure is shown, and OK reads it again
// before it decides. Typed key by key, the password the user holds now is refused when the
// history comes back; while it cannot be read, OK stores nothing and answers "-1".
TEST_P(ChangePasswordWindow, AHistoryThatCannotBeReadLetsNoOldPasswordThrough)
{
    // The parameter is reused below, so the first change and both cases start from the same stored
    // form.
    const QString parm = ChangePasswordParm::forLogin(1, knownPassword(), QStringLiteral("SERVICE"));
    // A first change stores the password with the form that the reuse check compares.
    ASSERT_EQ(show(parm,
                  [](wr_change_pw& w) {
                      type(w, QStringLiteral("Fresh2pw"), QStringLiteral("Fresh2pw"));
                      ok(w);
                  }),
        QStringLiteral("1"));
    const QStringList before = history(1, QStringLiteral("Fresh2pw"));
    ASSERT_EQ(before, QStringList({ "I|-", "A|match" }));

    ErrorWindowStandIn::install(); // the user goes on past each report
    // Its destructor registers the real error window again when the test ends, even when an ASSERT
    // leaves the test early.
    struct Restore {
        ~Restore()
        {
            rt::Factory::add(QStringLiteral("wr_error_handler"),
                [](QObject*) -> QObject* { return new wr_error_handler; });
        }
    } restore;
    const QString reused = QStringLiteral("Fresh2pw");
    struct Case {
        const char* name;
        bool backBeforeOk; // the database answers again while the window is up
        QStringList typed; // new passwords, each followed by OK
        QString answer;
        QStringList boxes;
        int reports; // of the history's read
        QStringList after; // of the history: does it hold the reused password
    };
    // Unreadable at OK: the reused password is neither saved nor refused, the answer is "-1", and
    // the history is read and reported twice, once on opening and once at OK; readable at OK: it
    // is refused as too close and Fresh3pw is saved, with one report from the opening.
    const Case cases[] = {
        { "still unreadable at OK", false, { reused }, QStringLiteral("-1"), {}, 2, before },
        { "readable again at OK", true, { reused, QStringLiteral("Fresh3pw") }, QStringLiteral("1"),
            { QStringLiteral("The password is too close to a previous password.") }, 1,
            { "I|-", "I|match", "A|-" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutedErrors::endAction(); // each case is a login of its own
        ErrorWindowStandIn::opened.clear();
        const qsizetype boxesBefore = boxes().size();
        // Set before the window opens, so its first read of the history fails.
        failing::failReadsOf(GetParam(), QStringLiteral("uservalidation"));
        const QString answer = show(parm, [&](wr_change_pw& w) {
            if (c.backBeforeOk)
                failing::restoreReadsOf(QStringLiteral("uservalidation"));
            for (const QString& password : c.typed) {
                ASSERT_EQ(w.focusWidget(), w.sle_newpw);
                typeIntoFocus(w, password);
                QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
                typeIntoFocus(w, password);
                QTest::mouseClick(w.cb_ok, Qt::LeftButton);
            }
        });
        if (!c.backBeforeOk)
            failing::restoreReadsOf(QStringLiteral("uservalidation"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(boxes().mid(boxesBefore), c.boxes);
        EXPECT_EQ(history(1, reused), c.after);
        // Each report must carry the read error's text.
        EXPECT_EQ(ErrorWindowStandIn::opened.size(), std::size_t(c.reports));
        for (const str_error_handler& shown : ErrorWindowStandIn::opened)
            EXPECT_EQ(shown.app_message, QStringLiteral("Error Selecting from UserValidation table."));
    }
}

} // namespace
