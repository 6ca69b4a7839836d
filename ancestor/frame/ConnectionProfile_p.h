#pragma once
// The database connection profile of an application start, decided from what the application INI
// file (section "database") and the registry (g_registry_root + "\database") hold. Pure: the frame's
// connect step reads both sources and applies the answer (FrameConnect_p.h).
//
// Rules:
// - INI texts arrive trimmed, registry texts as stored; a registry text is trimmed when it enters
//   the profile.
// - Server group (DBMS, Database, ServerName): all three from the INI when any of its three is set,
//   else all three from the registry; never mixed.
// - DBParm: the INI's when set, else the registry's.
// - Login (LogID, LogPass): both from the INI when both are set there, else both from the registry.
//   When either is then empty, both become the default login of the application type.
// - Write-back (only after a successful connect, and only when the registry held a "dbms" value
//   when the start began): each value of a group taken from the INI replaces the registry's when the
//   two differ, in the order servername, dbms, database, dbparm, logid, logpassword. Texts are
//   compared without regard to letter case, except the password: a password changed only in its
//   letter case is a different password and is written. Registry values, defaults and groups taken
//   from the registry are never written.

#include "platform/sql/ConnectionSettings.h"

#include <QList>
#include <QString>

// What one source (the INI file, the registry) holds.
using ProfileValues = sql::ConnectionSettings;

struct DatabaseLogin {
    QString logId, logPass;
};

// The settings decided, and where they came from.
struct ConnectionProfile : sql::ConnectionSettings {
    bool serverFromIni = false;
    bool parmsFromIni = false;
    bool loginFromIni = false;
    bool defaultLogin = false; // the login is the application type's default
    bool registryProfile = false; // the registry held a "dbms" value at the start
};

struct RegistryWrite {
    QString name;
    QString value;
};

ConnectionProfile resolveConnectionProfile(
    const ProfileValues& ini, const ProfileValues& registry, const DatabaseLogin& defaultLogin);

// The registry values to replace after a successful connect, in the order they are written.
QList<RegistryWrite> connectionWriteBack(
    const ConnectionProfile& profile, const ProfileValues& ini, const ProfileValues& registry);
