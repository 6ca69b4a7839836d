/*
 * Calls the database function SETTIMEZONE on sqlca with the node's prefix, key and name. It then
 * sorts the outcome into one log entry, first by sqlca's status and then by the returned number.
 */
#include "util/database/f_settimezone.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"

int f_settimezone()
{
    int result = 1;
    // Typed as qlonglong but null until the call writes it, so a failed call leaves no 100 that
    // could be taken for a missing record.
    QVariant value(QMetaType::fromType<qlonglong>());
    try {
        sqlca.callFunction(QStringLiteral("SETTIMEZONE"),
            { g_timezone_prefix.toLower(), g_timezone_key, g_timezone_node }, &value);
    } catch (const rt::RuntimeError&) {
        // A failed call has set sqlca's status; it is judged below like any failed fetch.
    }
    const QString category = QStringLiteral("Database Time Zone");
    const QString script = QStringLiteral("f_settimezone");
    if (sqlca.SQLCode == -1L) {
        result = -1;
        f_log(QStringLiteral("system"), category, QStringLiteral("util"), script, QString(),
            g_timezone_prefix + QStringLiteral(" Error executing function SETTIMEZONE. ")
                + QStringLiteral("(") + QString::number(sqlca.SQLDBCode) + QStringLiteral(") ")
                + sqlca.SQLErrText);
    } else if (!value.isNull() && value.toLongLong() == 100) {
        f_log(QStringLiteral("system"), category, QStringLiteral("util"), script, QString(),
            g_timezone_prefix + QStringLiteral(" Timezone Info not found for this node : ")
                + g_timezone_node);
    } else {
        f_log(QStringLiteral("2"), category, QStringLiteral("util"), script, QString(),
            g_timezone_prefix + QStringLiteral(" time zone set."));
    }
    return result;
}
