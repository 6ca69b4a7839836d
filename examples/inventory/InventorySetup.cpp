#include "examples/inventory/InventorySetup.h"

#include "examples/inventory/InventoryData.h"

#include "ancestor/globals.h"
#include "util/appcfg/f_get_app_version.h"
#include "util/errors/f_error_handler.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/Halt.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/os/VersionInfo.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"

#include <QDir>
#include <QFile>

InventoryDatabase InventoryDatabase::sqliteIn(const QString& folder)
{
    InventoryDatabase d;
    d.dbms = QStringLiteral("SQLite");
    d.database = QDir(folder).filePath(QStringLiteral("inventory.db"));
    return d;
}

void logSystemError(const rt::ErrorObject& e)
{
    f_log(QStringLiteral("system"), e.WindowMenu, e.Object, e.ObjectEvent, QString::number(e.Number), e.Text);
}

// The application's system-error event: an error the run time signals (a grid's database error
// among them) goes to the error router, which checks the connection (reconnecting a lost one) and
// shows the error window, and then to the log; "shutdown" ends the application.
static void inventorySystemError(const rt::ErrorObject& signalled)
{
    const rt::ErrorObject e = signalled; // the router's own work may signal again
    const QString answer = f_error_handler(QStringLiteral("system"), nullptr, QString(), QString());
    logSystemError(e);
    if (answer == u"shutdown")
        rt::Halt();
}

bool prepareInventory(const QString& folder, const InventoryDatabase& database, QString& error)
{
    const QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath())) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QString path = dir.absolutePath();
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.reg"))));

    g_app_type = 19;
    g_app_name = QStringLiteral("Ravelbay");
    g_app_title = QStringLiteral("Ravelbay");
    g_app_display_name = QStringLiteral("Ravelbay Inventory");
    g_app_version = QStringLiteral("8.4.0");
    // The program is the application, not the suite: its about box names it.
    os::VersionInfo version = os::BuildVersionInfo();
    version.productName = g_app_name;
    os::RegisterVersionInfo(version);
    // The version's own key, as the start-up registry set-up names it.
    g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Ravelbay\\")
        + f_get_app_version();
    g_ini_file = dir.filePath(QStringLiteral("ravelbay.ini"));
    g_app_path = path;
    g_log_file = QStringLiteral("ravelbay.log");
    g_date_format = rt::shortDateFormat(); // the text log's dates
    g_offline_log_folder = path;
    g_offline_log_file = QStringLiteral("offline.log");
    g_startup_parameter = *g_offline_log_file; // the start-up replays what an earlier run could not store
    g_login_access_key = 30; // "Login Dialog"
    g_login_as_sheet = false;
    g_load_user_rights = true;
    rt::setSystemErrorHandler(inventorySystemError);

    if (registry::RegistrySet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), path)
        != 1) {
        error = QStringLiteral("cannot write the registry store in %1").arg(path);
        return false;
    }
    const std::pair<const char*, QString> profile[] = {
        { "dbms", database.dbms },
        { "database", database.database },
        { "servername", database.servername },
        { "dbparm", database.dbparm },
        { "logid", database.logid },
        { "logpassword", database.logpassword },
    };
    for (const auto& [key, value] : profile)
        if (profile::SetProfileString(g_ini_file, QStringLiteral("database"), QLatin1String(key), value)
            != 1) {
            error = QStringLiteral("cannot write %1").arg(g_ini_file);
            return false;
        }
    if (profile::SetProfileString(
            g_ini_file, QStringLiteral("system"), QStringLiteral("nodename"), kInventoryNode)
        != 1) {
        error = QStringLiteral("cannot write %1").arg(g_ini_file);
        return false;
    }
    return addInventoryData(database, error);
}
