/*
 * Runs one ALTER SESSION statement on sqlca with the caller's zone name and writes one log entry
 * for the outcome, prefixed with g_timezone_prefix.
 */
#include "util/database/f_set_timezone_with_oracletzname.h"

#include "util/globals.h"
#include "util/log/f_log.h"

int f_set_timezone_with_oracletzname(const QString& name)
{
    const QString category = QStringLiteral("Database Time Zone");
    const QString script = QStringLiteral("f_set_timezone_with_oracletzname");
    sqlca.executeImmediate(QStringLiteral("ALTER SESSION SET TIME_ZONE = '") + name + QStringLiteral("'"));
    // Only SQLCode -1 counts as a refusal. The line then carries sqlca's code, for example "(1882)
    // " for an unknown zone.
    if (sqlca.SQLCode == -1L) {
        f_log(QStringLiteral("system"), category, QStringLiteral("util"), script, QString(),
            g_timezone_prefix + QStringLiteral(" Error altering time zone. ") + QStringLiteral("(")
                + QString::number(sqlca.SQLDBCode) + QStringLiteral(") ") + sqlca.SQLErrText);
        return -1;
    }
    f_log(QStringLiteral("2"), category, QStringLiteral("util"), script, QString(),
        g_timezone_prefix + QStringLiteral(" time zone set."));
    return 1;
}
