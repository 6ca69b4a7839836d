/*
 * Resolves the workstation's node name and IP address. The INI nodename override, trimmed and
 * upper-cased, wins over the registry's computer name and sets fromIni. Before that, the
 * application's registry copy of the setting is brought in line with the override. The address
 * comes from the NetTrans service sub keys, independently of the name.
 */
#include "util/workstation/f_get_pc_info.h"

#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/TextFunctions.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"

namespace {

const QString kControlSet = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet");

QString readComputerName()
{
    const QString key = kControlSet + QStringLiteral("\\Control\\ComputerName\\ComputerName");
    QStringList names;
    // Unless the key's values can be listed, the name stays empty and the value is not read.
    if (registry::RegistryValues(key, names) != 1)
        return QString();
    QString text;
    if (registry::RegistryGet(key, QStringLiteral("ComputerName"), text) != 1)
        return QString();
    return rt::Trim(text);
}

QString readIpAddress()
{
    const QString key = kControlSet + QStringLiteral("\\Services\\Class\\NetTrans");
    QStringList subkeys;
    QString address;
    if (registry::RegistryKeys(key, subkeys) != 1)
        return address;
    // Each sub key overwrites the result, so the last one with an IPAddress value wins, even an
    // empty one.
    for (const QString& subkey : subkeys) {
        QString text;
        if (registry::RegistryGet(key + u'\\' + subkey, QStringLiteral("IPAddress"), text) == 1)
            address = rt::Trim(text);
    }
    return address;
}

} // namespace

qint16 f_get_pc_info(QString& nodeName, QString& ipAddress, bool& fromIni)
{
    nodeName = QString();
    ipAddress = QString();
    fromIni = false;
    const QString iniOverride = rt::Upper(rt::Trim(
        profile::ProfileString(g_ini_file, QStringLiteral("system"), QStringLiteral("nodename"), QString())));
    QString copy;
    qint16 unused = 0;
    f_get_registry_setting(QStringLiteral("system"), QStringLiteral("nodename"), QString(), copy, unused);
    // Written only when different, so an equal copy causes no store write; a removed override
    // writes an empty text.
    if (iniOverride != copy)
        f_set_registry_setting(
            QStringLiteral("system"), QStringLiteral("nodename"), QString(), iniOverride, 0);
    if (iniOverride.isEmpty()) {
        nodeName = readComputerName();
    } else {
        nodeName = iniOverride;
        fromIni = true;
    }
    ipAddress = readIpAddress();
    // A name without an address, or an address without a name, still answers 1.
    return nodeName.isEmpty() && ipAddress.isEmpty() ? -1 : 1;
}
