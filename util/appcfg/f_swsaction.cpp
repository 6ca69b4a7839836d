/*
 * Takes a key, reads the server time and inserts one swsaction row with a single execute.
 * username, usernameentry and packversion are always written as null, and a null version becomes a
 * null appversion.
 */
#include "util/appcfg/f_swsaction.h"

#include "util/database/f_getnextkey.h"
#include "util/database/f_getsystemdate.h"
#include "util/globals.h"

namespace {

constexpr qint32 kSoftwareActionStatus = 147;

} // namespace

qint16 f_swsaction(qint32 applicationKey, const rt::Nullable<QString>& version)
{
    const qint32 key = f_getnextkey(QStringLiteral("swsaction"));
    if (key < 1)
        return -1;
    const QDateTime now = f_getsystemdate();
    const bool ok = sqlca.execute(
        QStringLiteral(
            "INSERT INTO swsaction (swsactionkey, actiondate, statuskey, database, username, usernameentry, "
            "packversion, applicationkey, appversion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { key, now, kSoftwareActionStatus, sqlca.Database, QVariant(), QVariant(), QVariant(), applicationKey,
            version ? QVariant(*version) : QVariant() });
    return ok ? 1 : -1;
}
