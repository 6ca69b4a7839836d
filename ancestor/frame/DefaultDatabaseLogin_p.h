#pragma once
// The default database login of an application type: the login an application connects with when
// neither its INI file nor the registry gives one. It is a machine-wide setting of the installation,
// not part of the program: the registry store (created readable only by its owner) holds it below
//   HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\Default Database Login\19    application type 19
//   HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\Default Database Login\any   every other type
// each with the string values "logid" and "logpassword". The installation puts them in place from
// default_database_login.reg beside this file, which holds the logins the sites have always used.
// A missing value reads as "": the connect then fails and is reported like any failed connect.
// The password is a secret: nothing here logs or shows it.

#include "ancestor/frame/ConnectionProfile_p.h"

#include "platform/core/Nullable.h"

extern const QString kDefaultDatabaseLoginKey;

DatabaseLogin readDefaultDatabaseLogin(const rt::Nullable<qint32>& appType);
