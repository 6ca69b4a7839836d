/*
 * Shared steps of the start-up repairs: the script name they run under, their log entry, their
 * COMMIT and their single-value count select. The repair functions call these on sqlca, so each
 * result is read from sqlca right after its statement.
 */
#include "util/repairs/StartupRepair.h"

#include "util/errors/RollbackAndReport.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include <QVariant>

namespace startup_repair {

QString scriptName()
{
    return g_app_name + QStringLiteral(" Startup");
}

void log(const QString& component, const QString& script, const QString& message)
{
    f_log(QStringLiteral("1"), QStringLiteral("Application data fix"), component, script, QString(), message);
}

bool commit(const QString& message, const QString& script)
{
    if (!sqlca.commit()) {
        // A failed COMMIT is rolled back before the report, so the caller's uncommitted rows are
        // never left pending.
        rollbackAndReport(sqlca, message, script);
        return false;
    }
    f_sqlerror(sqlca, message, script);
    return true;
}

qint16 selectCount(const QString& statement, const QString& message, const QString& script, qint16 previous)
{
    // The host is seeded with `previous`, so a select that writes nothing into it answers
    // `previous` unchanged.
    QVariant host = QVariant::fromValue<qint16>(previous);
    sqlca.selectInto(statement, {}, { &host });
    f_sqlerror(sqlca, message, script);
    // A null count becomes 0.
    return host.isNull() ? qint16(0) : qint16(host.toInt());
}

} // namespace startup_repair
