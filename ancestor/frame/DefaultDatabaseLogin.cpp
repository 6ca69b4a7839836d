/*
 * Reads an application type's default login from the machine-wide registry store.
 */
#include "ancestor/frame/DefaultDatabaseLogin_p.h"

#include "platform/registry/RegistryFunctions.h"

const QString kDefaultDatabaseLoginKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Default Database Login");

DatabaseLogin readDefaultDatabaseLogin(const rt::Nullable<qint32>& appType)
{
    // Every type other than 19 shares the \any key.
    const QString key
        = kDefaultDatabaseLoginKey + (appType == 19 ? QStringLiteral("\\19") : QStringLiteral("\\any"));
    DatabaseLogin login;
    // A value absent from the key leaves its field empty.
    registry::RegistryGet(key, QStringLiteral("logid"), login.logId);
    registry::RegistryGet(key, QStringLiteral("logpassword"), login.logPass);
    return login;
}
