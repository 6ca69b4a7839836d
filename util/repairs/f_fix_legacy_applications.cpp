/*
 * Two legacy repairs, for unnamed application rows and for node rows without an address, run one
 * after the other under the start-up script name. A shared flag records whether any update ran, so
 * that one COMMIT and one combined log entry follow. The answer is the sum of both counts, each
 * already zeroed when its update or the COMMIT failed.
 */
#include "util/repairs/f_fix_legacy_applications.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/repairs/StartupRepair.h"

namespace {

QString records(qint16 count, const char* what)
{
    // For example, records(2, "application") gives "2 application records", while a count of 1
    // adds no "s".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(" record")
        + (count > 1 ? QStringLiteral("s") : QString());
}

// Counts the legacy rows and, when there are any, updates them. Answers the rows fixed (0 when
// the update failed) and whether an update ran.
qint16 repair(const QString& countSql, const QString& updateSql, const char* table, const QString& script,
    bool& updated)
{
    qint16 count = startup_repair::selectCount(
        countSql, QStringLiteral("Error selecting from %1 table.").arg(QLatin1String(table)), script);
    if (count > 0) {
        // The flag is set before the update runs, so a failed update still leads to a COMMIT that
        // covers the other repair's rows.
        updated = true;
        if (!sqlca.execute(updateSql))
            count = 0;
        f_sqlerror(sqlca, QStringLiteral("Error updating %1 table.").arg(QLatin1String(table)), script);
    }
    return count;
}

} // namespace

qint16 f_fix_legacy_applications()
{
    const QString script = startup_repair::scriptName();
    bool updated = false;
    qint16 applications = repair(
        QStringLiteral("SELECT count(*) FROM application WHERE applicationname IS NULL"),
        QStringLiteral(
            "UPDATE application SET applicationname = (SELECT substr(n.nodename || "
            "coalesce(t.apptypename, ''), 1, 16) FROM node n, apptype t WHERE n.nodekey = "
            "application.nodekey AND t.apptypekey = application.apptypekey) WHERE applicationname IS NULL"),
        "Application", script, updated);
    qint16 nodes = repair(QStringLiteral("SELECT count(*) FROM node WHERE ipaddress IS NULL"),
        QStringLiteral("UPDATE node SET ipaddress = '0.0.0.0' WHERE ipaddress IS NULL"), "Node", script,
        updated);

    // With no update run there is nothing to commit. A failed COMMIT zeroes both counts, so no
    // entry is logged and 0 is answered.
    if (updated
        && !startup_repair::commit(
            QStringLiteral("Error committing after update of Node or Application table."), script)) {
        applications = 0;
        nodes = 0;
    }

    QString summary;
    if (applications > 0)
        summary = records(applications, "application");
    if (nodes > 0)
        summary += (summary.isEmpty() ? QString() : QStringLiteral(" and ")) + records(nodes, "node");
    if (!summary.isEmpty())
        startup_repair::log(script, QStringLiteral("f_fix_legacy_applications"),
            QStringLiteral("Fixed ") + summary
                + QStringLiteral(
                    ". An older version of Trelm was used to modify Client Configuration information."));
    return qint16(applications + nodes);
}
