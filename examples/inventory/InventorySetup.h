#pragma once
// What an installation of the inventory application (application type 19) holds before its first
// start, made in one folder: the registry store (QUORVANTA_REGISTRY) with the install folder, the
// application INI file with the database profile and the workstation's node name, and the
// application's globals (name, type, version, registry root, log and offline files) and its
// system-error event (run-time and grid errors go to the error window and the log). The frame's
// start-up reads all of it as it reads any installation's.
//
// The database: an SQLite file in the folder (made from the schema and the demonstration data on
// first use), or a PostgreSQL database whose profile the caller gives; the example's own data is
// added to it once (InventoryData.h).

#include "platform/sql/ConnectionSettings.h"

#include <QString>

struct InventoryDatabase : sql::ConnectionSettings {
    static InventoryDatabase sqliteIn(const QString& folder);
};

// The demonstration data's workstation, which holds the application's record.
inline const QString kInventoryNode = QStringLiteral("DEMO-WS1");

// false when the folder, the registry store or the INI file could not be written, or the database
// could not be reached (error says why).
bool prepareInventory(const QString& folder, const InventoryDatabase& database, QString& error);

namespace rt {
struct ErrorObject;
}
// The application log's line for an error the run time signalled (the system-error event writes
// one for every error it is handed).
void logSystemError(const rt::ErrorObject& e);
