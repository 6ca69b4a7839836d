/*
 * Runs the frame's workstation check. checkWorkstation finds the node, reads its application
 * record, registers a new record or version, runs the start-up hooks and shows at most one
 * message. The helpers in the unnamed namespace turn hook answers into codes and report a failed
 * record read. One result code threads through the steps: the record read and the hooks run only
 * while it is still 1.
 */
#include "ancestor/frame/WorkstationCheck_p.h"

#include "ancestor/globals.h"
#include "util/appcfg/f_app_configuration.h"
#include "util/appcfg/f_get_app_info.h"
#include "util/appcfg/f_get_app_version.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/workstation/f_get_pc_info.h"

#include "platform/core/FatalError.h"
#include "platform/object/Hooks.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/sql/DbCondition.h"

namespace {

int startupHook(const char* name)
{
    const QVariant answer = rt::Hooks::call(QLatin1String(name));
    // A valid answer goes through toInt, so a non-numeric answer becomes 0. An invalid answer
    // counts as success.
    return answer.isValid() ? answer.toInt() : 1;
}

// What a database without the application's tables is told as: which database, that its tables
// are missing and how to load them, with the database's own words under it.
QString missingTables(const sql::Transaction& t)
{
    const QString app = g_app_name.isEmpty() ? QStringLiteral("The application") : g_app_name;
    QString load;
    QString where;
    // Only the PostgreSQL text names a server. For SQLite the database field is what sqlite3 is
    // given as its file.
    if (t.isPostgres()) {
        where = QStringLiteral("%1 on the PostgreSQL server %2").arg(t.Database, t.ServerName);
        load = QStringLiteral("psql -h %1 -d %2 -f db/postgresql/schema.sql (with the port and a login of "
                              "the workstation's database profile)")
                   .arg(t.ServerName, t.Database);
    } else {
        where = QStringLiteral("%1 (SQLite)").arg(t.Database);
        load = QStringLiteral("sqlite3 %1 < db/sqlite/schema.sql").arg(t.Database);
    }
    return QStringLiteral(
        "The database %1 does not hold the tables of %2, so %2 cannot start on it. Load "
        "them from the db folder of the installed software: %3, then the data files the same way "
        "(db/demo_data.sql, then the application's own); or point the workstation's "
        "database profile at the database that holds them.\n"
        "The database says: %4")
        .arg(where, app, load, t.SQLErrText.trimmed());
}

// A read of the application record that failed says nothing of the workstation's configuration:
// it is told as what it is, and the start-up ends on it.
void reportFailedRead(const QString& frameClassName, const QString& reportName)
{
    // Example: a kNoTable code ends the program through the fatal-error handler with the load
    // instructions. Any other code only goes to f_sqlerror, and the caller still returns -1.
    if (sqlca.SQLDBCode == sql::code::kNoTable)
        rt::endOnFatalError(missingTables(sqlca), frameClassName, QStringLiteral("ue_app_settings"));
    else
        f_sqlerror(
            sqlca, QStringLiteral("Error reading the application record of this workstation."), reportName);
}

} // namespace

int checkWorkstation(const QString& frameClassName)
{
    // The hourglass pointer lasts until the function returns, whichever return is taken.
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    const QString title = g_app_title + QStringLiteral(" Frame");
    QString message;
    QString node;
    QString address;
    bool nodeFromIni = false;
    bool newRecord = false;

    int result = f_get_pc_info(node, address, nodeFromIni);
    if (result != 1)
        message = QStringLiteral("Unable to determine computer information.");

    const auto logNode = [&frameClassName](const QString& text) {
        f_log(QStringLiteral("2"), QStringLiteral("Startup"), frameClassName,
            QStringLiteral("ue_app_settings"), QString(), text);
    };
    if (g_node_name.isEmpty()) {
        g_node_name = node;
        logNode((nodeFromIni ? QStringLiteral("node name override (ini): ")
                             : QStringLiteral("node name (computer): "))
            + g_node_name);
    } else {
        logNode(QStringLiteral("node name (passed from DT): ") + g_node_name);
        // A handed-over name makes the lookup's failure irrelevant. Clearing the INI flag means a
        // missing record for the allowed types leads to creating one rather than to zeroing the
        // key.
        result = 1;
        nodeFromIni = false;
    }

    QString registeredVersion;
    if (result == 1) {
        result = f_get_app_info(g_node_name, address, registeredVersion);
        // Only SQLCode -1 counts as a failed read; any other result that is not 1 is handled as a
        // missing record.
        if (result != 1 && sqlca.SQLCode == -1L) {
            reportFailedRead(frameClassName, title);
            return -1;
        }
        if (result != 1) {
            if (g_app_type == 11 || g_app_type == 21 || g_app_type == 22 || g_app_type == 28) {
                result = 1;
                if (nodeFromIni)
                    g_application_key = 0;
                else
                    newRecord = true;
            } else {
                result = 0;
                message = QStringLiteral("This application has not been configured properly within Client "
                                         "Configuration of the Trelm.");
            }
        }
    }

    if (result == 1) {
        const QString currentVersion = f_get_app_version();
        // Example: key 5 with registered "3.2" and running "3.3" reconfigures. Key 0 with the same
        // versions does not.
        if (newRecord || (g_application_key > 0 && registeredVersion != currentVersion))
            f_app_configuration(newRecord, currentVersion);
        g_startup_flag = false;
        rt::Hooks::call(QStringLiteral("f_startup_hook1"));
        result = startupHook("f_startup_hook2");
        // The second hook's answer is overwritten here, so only the third decides the result; the
        // first and fourth answers are ignored.
        result = startupHook("f_startup_hook3");
        rt::Hooks::call(QStringLiteral("f_startup_hook4"));
    }

    // A failure without a message, such as a hook answering 0, returns without showing anything.
    if (result != 1 && !message.isEmpty()) {
        g_messagebox_open = true;
        rt::MessageBox(title, message, rt::Icon::Information, rt::Buttons::OK);
        g_messagebox_open = false;
    }
    return result;
}
