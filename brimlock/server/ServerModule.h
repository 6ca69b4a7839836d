#pragma once
// The database access server's module: its own application title (set when the data module is made)
// and the apartment in which all its objects live (platform/dispatch/Module.h). Also the server's
// registry root: application key "Quorvanta Database Access Server", version key "4.1".

#include "platform/dispatch/Module.h"

#include <QString>

dispatch::Module& ServerModule();

inline const QString kServerApplicationKey = QStringLiteral("Quorvanta Database Access Server");
inline const QString kServerVersionKey = QStringLiteral("4.1");
