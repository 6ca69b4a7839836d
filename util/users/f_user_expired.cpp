/*
 * Finds whether every department assignment of a user has lapsed, using two counts: all UserDept
 * rows, then those with a null expiry or one not before the server's now.
 */
#include "util/users/f_user_expired.h"

#include "util/database/f_getsystemdate.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include <QDateTime>

bool f_user_expired(qint32 userKey)
{
    const QString error = QStringLiteral("Error Selecting from USERDEPT table.");
    const QString script = QStringLiteral("Expire Check");

    QVariant count = QVariant::fromValue<qint16>(0);
    sqlca.selectInto(
        QStringLiteral("SELECT count(*) FROM userdept WHERE userkey = ?"), { userKey }, { &count });
    f_sqlerror(sqlca, error, script);
    if (count.isNull() || count.toInt() == 0)
        return false;

    const QDateTime now = f_getsystemdate();
    sqlca.selectInto(QStringLiteral("SELECT count(*) FROM userdept WHERE userkey = ? "
                                    "AND (expirationdate IS NULL OR expirationdate >= ?)"),
        { userKey, now }, { &count });
    f_sqlerror(sqlca, error, script);
    // Expired only when rows exist and none is still valid; a failed second count answers false.
    return !count.isNull() && count.toInt() == 0;
}
