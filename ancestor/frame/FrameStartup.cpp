/*
 * Decides the frame's title and install folder and reads its feature switches. frameTitle and
 * chooseInstallFolder only choose among the values they are given. readInstallFolderAndSwitches
 * does the registry and INI reads, hands the results to chooseInstallFolder and stores everything
 * in globals.
 */
#include "ancestor/frame/FrameStartup_p.h"

#include "ancestor/globals.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/os/Directory.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"

QString frameTitle(const QString& currentTitle, const QString& appName, const rt::Nullable<qint32>& appType)
{
    if (appName.isEmpty())
        return currentTitle;
    if (appType == 19)
        return appName;
    // Example: name "Stock" with type 21 or 22 gives "Sallowmere Stock", while type 20 gives
    // "Quorvanta Stock".
    if (appType == 21 || appType == 22)
        return QStringLiteral("Sallowmere ") + appName;
    return QStringLiteral("Quorvanta ") + appName;
}

InstallFolder chooseInstallFolder(
    const QString& registryPath, bool registryPathExists, const QString& iniPath, bool iniPathExists)
{
    // An existing registry folder wins even when the INI folder also exists, and then the message
    // stays empty.
    if (registryPathExists)
        return { registryPath, QString() };
    if (!iniPath.isEmpty() && iniPathExists)
        return { iniPath,
            QStringLiteral("Registry path (") + registryPath
                + QStringLiteral(") does not exist. Using ini path (") + iniPath + QStringLiteral(")") };
    return { registryPath,
        QStringLiteral("Registry (") + registryPath + QStringLiteral(") and ini (") + iniPath
            + QStringLiteral(") paths don't exist.") };
}

void readInstallFolderAndSwitches()
{
    registry::RegistryGet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), g_app_path);
    if (!os::DirectoryExists(g_app_path)) {
        const QString iniPath
            = profile::ProfileString(g_ini_file, QStringLiteral("system"), QStringLiteral("path"), QString());
        // This runs only when the registry folder is missing, so registryPathExists is false and
        // the answer always carries a message to log.
        const InstallFolder folder = chooseInstallFolder(
            g_app_path, false, iniPath, !iniPath.isEmpty() && os::DirectoryExists(iniPath));
        g_app_path = folder.path;
        f_log(QStringLiteral("2"), QStringLiteral("Startup"), QStringLiteral("w_frame_anc"),
            QStringLiteral("ue_get_app_settings_from_registry"), QString(), folder.message);
    }

    QString text; // one text for the four reads: a missing value keeps the previous one's
    const auto read = [&text](const char* section, const char* name) {
        registry::RegistryGet(g_registry_root + u'\\' + QLatin1String(section), QLatin1String(name), text);
    };
    read("fax", "state");
    g_fax_enabled = text.trimmed() == u"1";
    read("reports", "state");
    g_reports_enabled = text.trimmed() == u"1";
    read("reports", "impromptu");
    // This is an exact comparison, unlike the trimmed tests above: an empty or " 0" value leaves
    // the switch on.
    g_impromptu_reports = text != u"0";
    read("system", "refresh");
    g_auto_refresh = text != u"0";
}
