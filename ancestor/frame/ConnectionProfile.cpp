/*
 * Decides a start's connection settings from the INI and registry values and lists the registry
 * writes that bring the registry in line with the INI groups used; connectionWriteBack relies on
 * the source flags that resolveConnectionProfile sets.
 */
#include "ancestor/frame/ConnectionProfile_p.h"

ConnectionProfile resolveConnectionProfile(
    const ProfileValues& ini, const ProfileValues& registry, const DatabaseLogin& defaultLogin)
{
    ConnectionProfile p;
    // Only the registry's dbms decides this, trimmed: a dbms of blanks makes the registry no
    // profile, and then nothing is written back.
    p.registryProfile = !registry.dbms.trimmed().isEmpty();

    // INI texts arrive trimmed, so any one set value selects the INI for all three; e.g. only
    // servername set leaves dbms and database empty rather than taking them from the registry.
    p.serverFromIni = !(ini.dbms.isEmpty() && ini.database.isEmpty() && ini.servername.isEmpty());
    const ProfileValues& server = p.serverFromIni ? ini : registry;
    p.dbms = server.dbms.trimmed();
    p.database = server.database.trimmed();
    p.servername = server.servername.trimmed();

    p.parmsFromIni = !ini.dbparm.isEmpty();
    p.dbparm = p.parmsFromIni ? ini.dbparm : registry.dbparm.trimmed();

    p.loginFromIni = !ini.logid.isEmpty() && !ini.logpassword.isEmpty();
    const ProfileValues& login = p.loginFromIni ? ini : registry;
    p.logid = login.logid.trimmed();
    p.logpassword = login.logpassword.trimmed();

    // The test runs after trimming, so a registry login made of blanks also falls to the default.
    if (p.logid.isEmpty() || p.logpassword.isEmpty()) {
        p.logid = defaultLogin.logId;
        p.logpassword = defaultLogin.logPass;
        p.defaultLogin = true;
    }
    return p;
}

QList<RegistryWrite> connectionWriteBack(
    const ConnectionProfile& profile, const ProfileValues& ini, const ProfileValues& registry)
{
    QList<RegistryWrite> writes;
    if (!profile.registryProfile)
        return writes;
    const auto visit = [&](const QString& name, const QString& iniText, const QString& registryText,
                           Qt::CaseSensitivity cs) {
        if (QString::compare(registryText, iniText, cs) != 0)
            writes.append({ name, iniText });
    };
    if (profile.serverFromIni) {
        visit(QStringLiteral("servername"), ini.servername, registry.servername, Qt::CaseInsensitive);
        visit(QStringLiteral("dbms"), ini.dbms, registry.dbms, Qt::CaseInsensitive);
        visit(QStringLiteral("database"), ini.database, registry.database, Qt::CaseInsensitive);
    }
    if (profile.parmsFromIni)
        visit(QStringLiteral("dbparm"), ini.dbparm, registry.dbparm, Qt::CaseInsensitive);
    if (profile.loginFromIni) {
        visit(QStringLiteral("logid"), ini.logid, registry.logid, Qt::CaseInsensitive);
        visit(QStringLiteral("logpassword"), ini.logpassword, registry.logpassword, Qt::CaseSensitive);
    }
    return writes;
}
