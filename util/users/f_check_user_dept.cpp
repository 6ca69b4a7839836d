/*
 * Decides whether a user may work at a department. A count of the user's UserDept rows there must
 * be exactly one, and then that row's expiry is compared with the server's date. Each select is
 * reported through f_sqlerror right after it, and a select whose SQLCode is -1 turns the running
 * answer from 1 to -1.
 */
#include "util/users/f_check_user_dept.h"

#include "util/database/f_getsystemdate.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include <QDateTime>

qint16 f_check_user_dept(qint32 userKey, qint32 departmentKey, QString& message)
{
    const QString error = QStringLiteral("Error Selecting from UserDept table.");
    const QString script = QStringLiteral("f_check_user_dept");
    qint16 result = 1;

    QVariant count = QVariant::fromValue<qint16>(0);
    sqlca.selectInto(QStringLiteral("SELECT count(*) FROM userdept WHERE departmentkey = ? AND userkey = ?"),
        { departmentKey, userKey }, { &count });
    if (sqlca.SQLCode == -1L)
        result = -1;
    f_sqlerror(sqlca, error, script);
    // Zero rows and two rows both answer 0. A failed count also lands here, since result is
    // already -1.
    if (result != 1 || count.isNull() || count.toInt() != 1) {
        message = QStringLiteral("User account is not assigned to this department.");
        return 0;
    }

    // Stays null unless the read delivers an expiry: a failed read then ends with -1.
    QVariant expiry(QMetaType::fromType<QDateTime>());
    sqlca.selectInto(
        QStringLiteral("SELECT expirationdate FROM userdept WHERE departmentkey = ? AND userkey = ?"),
        { departmentKey, userKey }, { &expiry });
    if (sqlca.SQLCode == -1L)
        result = -1;
    f_sqlerror(sqlca, error, script);
    if (expiry.isNull())
        return result;
    // A stored text that is no date-time cannot be compared: it counts as a failed read.
    if (!expiry.toDateTime().isValid())
        return -1;

    const QDateTime now = f_getsystemdate();
    // Without the server's date nothing is compared, and the user passes as far as the reads went.
    if (!now.isValid())
        return result;
    if (expiry.toDateTime() < now) {
        message = QStringLiteral("User account has expired at this department.");
        result = 0;
    }
    return result;
}
