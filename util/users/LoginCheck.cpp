#include "util/users/LoginCheck.h"

#include "util/database/f_check_database_connection.h"
#include "util/database/f_getsystemdate.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/password/PasswordForms.h"
#include "util/password/f_handle_v8_password_changes.h"
#include "util/users/LoginThrottle.h"
#include "util/users/f_check_user_dept.h"
#include "util/users/f_has_rights.h"
#include "util/users/f_user_expired.h"

#include "platform/core/QuotedText.h"

#include <QDateTime>

#include <utility>

namespace {

const QString kValidateLoginScript = QStringLiteral("ue_validate_login");

struct LoginUser {
    qint32 key = 0;
    QString status;
    QDateTime changed; // the last password change; invalid when none is recorded
};

// The one user the id names; nullopt for none or several, or when the read failed (`failed`
// TRUE: reported, and the login cannot be checked).
std::optional<LoginUser> findUser(const QString& userId, bool& failed)
{
    auto rows = sqlca.retrieve(QStringLiteral("SELECT userkey, userstatus, pwchangedate FROM users WHERE "
                                              "usercardnumber = ? OR upper(username) = upper(?)"),
        { userId, userId });
    f_sqlerror(sqlca, QStringLiteral("Error Selecting from USERS table."), kValidateLoginScript);
    std::optional<LoginUser> found;
    int count = 0;
    while (rows && rows->next()) {
        ++count;
        found = LoginUser { rows->value(0).toInt(), rows->isNull(1) ? QString() : rows->value(1).toString(),
            rows->isNull(2) ? QDateTime() : rows->value(2).toDateTime() };
    }
    failed = !rows || rows->failed();
    return count == 1 && !failed ? found : std::nullopt;
}

struct ActiveRow {
    rt::Nullable<QString> mspw, dash, version;
    bool reset = false;
};

std::optional<ActiveRow> activeRow(qint32 userKey, bool& failed)
{
    auto rows = sqlca.retrieve(QStringLiteral("SELECT mspw, dash, version, resetpw FROM uservalidation WHERE "
                                              "userkey = ? AND status = 'A' ORDER BY creationdate DESC"),
        { userKey });
    f_sqlerror(sqlca, QStringLiteral("Error Selecting from UserValidation table."), kValidateLoginScript);
    failed = !rows;
    if (!rows || !rows->next()) {
        failed = failed || rows->failed();
        return std::nullopt;
    }
    const auto text = [&](int i) {
        return rows->isNull(i) ? rt::Nullable<QString>() : rt::Nullable<QString>(rows->value(i).toString());
    };
    return ActiveRow { text(0), text(1), text(2), text(3).value_or(QString()) == u"Y" };
}

// The hours the version-8 hand-over looks back: 24 for every day since the last change and one
// more, 24 when no change is recorded or it lies more than 99 days back.
qint32 handOverHours(const QDateTime& changed)
{
    if (!changed.isValid())
        return 24;
    const qint64 days = changed.date().daysTo(f_getsystemdate().date()) + 1;
    return days > 100 || days < 1 ? 24 : qint32(24 * days);
}

} // namespace

LoginResult checkLogin(
    const QString& userId, const QString& password, qint32 accessKey, const QString& component)
{
    const QString id = userId.trimmed();
    const QString typed = password.trimmed();
    LoginResult result;
    if (id.isEmpty()) {
        result.message = QStringLiteral("Please enter your user ID.");
        result.focusPassword = false;
        return result;
    }
    if (typed.isEmpty()) {
        result.message = QStringLiteral("Please enter your password.");
        return result;
    }
    LoginThrottle throttle;
    if (const LoginWaits::Wait wait = throttle.waitFor(id); wait.seconds > 0) {
        result.outcome = LoginResult::Outcome::NotChecked;
        result.message = LoginThrottle::waitMessage(wait);
        result.waitSeconds = wait.seconds;
        return result;
    }
    const auto notChecked = [&] {
        result.outcome = LoginResult::Outcome::NotChecked;
        result.message = sqlca.isConnected() ? kLoginNotRead : kLoginNotReachable;
        return result;
    };
    // The log keeps the message as it is; the user is told it with a stored name isolated in it.
    const auto refuse = [&](const QString& message, const QString& told = QString()) {
        // A session lost while the user was checked refuses nothing: the login was not checked.
        if (!sqlca.isConnected())
            return notChecked();
        result.outcome = LoginResult::Outcome::Refused;
        result.message = told.isEmpty() ? message : told;
        if (message == kLoginRefused) {
            throttle.refused(id);
            result.waitSeconds = throttle.waitFor(id).seconds;
        }
        f_log(QStringLiteral("u"), QStringLiteral("Login"), component, kValidateLoginScript, QString(),
            QStringLiteral("Login refused for user ID %1: %2").arg(id, message));
        return result;
    };

    bool reconnected = false;
    if (f_check_database_connection(component, reconnected) != 1)
        return notChecked();
    bool failed = false;
    const std::optional<LoginUser> user = findUser(id, failed);
    if (failed)
        return notChecked();
    if (!user)
        return refuse(kLoginRefused);
    if (g_app_version.startsWith(u'8'))
        f_handle_v8_password_changes(handOverHours(user->changed));
    const std::optional<ActiveRow> row = activeRow(user->key, failed);
    if (failed)
        return notChecked();
    if (!row || !PasswordForms().matches(row->version, row->mspw, row->dash, typed))
        return refuse(kLoginRefused);
    throttle.loggedIn(id);

    if (user->status != u"A")
        return refuse(QStringLiteral("User account is disabled."));
    if (f_user_expired(user->key))
        return refuse(QStringLiteral("User account has expired."));
    if (g_department_key && *g_department_key > 0) {
        QString message;
        if (f_check_user_dept(user->key, *g_department_key, message) != 1)
            return refuse(message.isEmpty()
                    ? QStringLiteral("User account could not be checked at this department.")
                    : message);
    }
    // The right is read from the database: the rights store in memory belongs to whoever was
    // logged on before (or to nobody after a log-out), even when that was this same user.
    rt::Nullable<QString> right = QString();
    const qint32 loggedOn = std::exchange(g_user_key, 0);
    const bool granted = f_has_rights(user->key, 0, 0, 0, accessKey, QString(), right);
    g_user_key = loggedOn;
    if (!granted) {
        const QString rights = QStringLiteral("User does not have %1 rights.");
        return refuse(
            rights.arg(right.value_or(QString())), rights.arg(rt::isolated(right.value_or(QString()))));
    }

    if (!sqlca.isConnected())
        return notChecked();
    result.userKey = user->key;
    if (row->reset) {
        result.outcome = LoginResult::Outcome::ChangeDue;
        result.storedPassword = row->mspw.value_or(QString());
    } else {
        result.outcome = LoginResult::Outcome::LoggedIn;
    }
    return result;
}
