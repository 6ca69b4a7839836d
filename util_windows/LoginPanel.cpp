/*
 * Builds the login controls on a window and runs the OK click. login() picks the access right from
 * the mode and runs checkLogin under a busy pointer while st_wait says what it waits for. It
 * routes a due password change through wr_change_pw, then either fills the user globals or shows
 * the refusal. showWait() keeps st_wait and tm_wait in step with the throttle's wait for the typed
 * user id: the timer calls it every second, and it stops the timer once no wait remains.
 */
#include "util_windows/LoginPanel.h"

#include "util/globals.h"
#include "util/password/ChangePasswordParm.h"
#include "util/users/LoginCheck.h"
#include "util/users/LoginThrottle.h"

#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Pointer.h"
#include "platform/window/WindowOpen.h"

#include <QTimer>

namespace {

rt::StaticText* loginFieldLabel(rt::Window* window, const QString& name, const QString& text, int y)
{
    auto* st = new rt::StaticText(window, name);
    st->setText(text);
    // Three pixels lower than its edit box at y.
    st->setGeometry(16, y + 3, 90, 20);
    return st;
}

} // namespace

LoginPanel::LoginPanel(rt::Window* window, std::function<void()> onOk, std::function<void()> onCancel)
    : m_window(window)
{
    st_userid = loginFieldLabel(window, QStringLiteral("st_userid"), QObject::tr("User ID:"), 16);
    sle_userid = new rt::SingleLineEdit(window, QStringLiteral("sle_userid"));
    st_password = loginFieldLabel(window, QStringLiteral("st_password"), QObject::tr("Password:"), 52);
    sle_password = new PasswordBox(window, QStringLiteral("sle_password"));
    cb_ok = new WindowButton(window, QStringLiteral("cb_ok"), QObject::tr("OK"), std::move(onOk));
    cb_cancel
        = new WindowButton(window, QStringLiteral("cb_cancel"), QObject::tr("Cancel"), std::move(onCancel));
    sle_userid->setGeometry(112, 16, 200, 26);
    sle_password->setGeometry(112, 52, 200, 26);
    cb_ok->setGeometry(124, 96, 90, 28);
    cb_cancel->setGeometry(222, 96, 90, 28);
    cb_ok->SetDefault(true);
    QWidget::setTabOrder(sle_userid, sle_password);
    QWidget::setTabOrder(sle_password, cb_ok);
    QWidget::setTabOrder(cb_ok, cb_cancel);
    st_wait = new rt::StaticText(window, QStringLiteral("st_wait"));
    st_wait->setGeometry(16, 132, 296, 36);
    st_wait->setWordWrap(true);
    // Parented to the window, so Qt deletes it along with the window.
    tm_wait = new QTimer(window);
    tm_wait->setInterval(1000);
    // With the window as context, the connection ends when the window is destroyed; until then the
    // panel behind this must still exist.
    QObject::connect(tm_wait, &QTimer::timeout, window, [this] { showWait(); });
}

void LoginPanel::showWait()
{
    // A new throttle is asked about the text typed now, so editing the user id changes the wait
    // shown on the next tick.
    const LoginWaits::Wait wait = LoginThrottle().waitFor(sle_userid->text());
    if (wait.seconds <= 0) {
        st_wait->clear();
        tm_wait->stop();
        return;
    }
    st_wait->setText(LoginThrottle::waitMessage(wait));
    // start() on a running timer would restart its interval, so an active timer is left alone.
    if (!tm_wait->isActive())
        tm_wait->start();
}

bool LoginPanel::login(const QString& title)
{
    // Example: mode "Login" asks for g_login_access_key, while mode "" or "admin" asks for 30.
    const qint32 right
        = m_mode.compare(u"login", Qt::CaseInsensitive) == 0 ? g_login_access_key : kLoginDialogAccessKey;
    LoginResult result;
    {
        // The check may have to connect again, and a server that does not answer keeps it up to
        // the connection's wait limit: the window says what it waits for meanwhile.
        const rt::PointerScope busy(rt::Pointer::HourGlass);
        st_wait->setText(QObject::tr("Connecting to the database to check the login..."));
        // Painted at once, because the event loop does not run until checkLogin returns.
        st_wait->repaint();
        result = checkLogin(sle_userid->text(), sle_password->text(), right, rt::ClassName(m_window));
        showWait();
    }
    if (result.outcome == LoginResult::Outcome::ChangeDue) {
        auto* change = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_change_pw"));
        // Cleared so that an answer left from an earlier window cannot pass for the change
        // window's "1".
        rt::Message().StringParm.clear();
        rt::OpenWithParm(change,
            ChangePasswordParm::forLogin(result.userKey, result.storedPassword, sle_userid->text().trimmed()),
            m_window);
        if (rt::Message().StringParm == u"1") {
            result.outcome = LoginResult::Outcome::LoggedIn;
        } else {
            result.outcome = LoginResult::Outcome::Refused;
            result.message = QStringLiteral("The password must be changed before you can log in.");
        }
    }
    // Called again after the change window, since the wait may have run down meanwhile.
    showWait();
    // A throttled try brings no box, because st_wait already shows the wait.
    if (result.outcome == LoginResult::Outcome::NotChecked && result.waitSeconds > 0) {
        sle_password->setFocus(); // nothing was checked: what was typed stays for the try after the wait
        return false;
    }
    if (result.outcome != LoginResult::Outcome::LoggedIn) {
        informUser(title, result.message);
        sle_password->clear();
        (result.focusPassword ? static_cast<QWidget*>(sle_password) : sle_userid)->setFocus();
        return false;
    }
    // The globals change only on success.
    g_user_key = result.userKey;
    g_user_id = sle_userid->text().trimmed();
    return true;
}
