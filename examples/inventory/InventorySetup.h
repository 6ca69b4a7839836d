#pragma once
// What an installation of the inventory application (application type 19) holds before its first
// start, made in one folder: the registry store (QUORVANTA_REGISTRY) with the install folder, the
// application INI file with the database profile and the workstation's node name, and the
// application's globals (name, type, version, registry root, log and offline files), its
// system-error event (run-time and grid errors go to the error window and the log) and its
// fatal-error handler (an error it cannot go past: the error window says it has to close). The
// frame's start-up reads all of it as it reads any installation's.
//
// A database profile the installation holds already (the INI file's "database" section, or the
// registry's "database" key, as the frame's start-up reads them) is its user's or administrator's
// and is kept: the profile given here is written into the INI file only where the installation
// holds none, and so is the node name. The database: an SQLite file in the folder (made from the
// schema and the demonstration data on first use), or a PostgreSQL database whose profile the
// caller gives; the example's own data is added to it once (InventoryData.h). A database that the
// installation's own profile names is the user's to prepare: nothing is added to it.

#include "platform/sql/ConnectionSettings.h"

#include <QString>

struct InventoryDatabase : sql::ConnectionSettings {
    static InventoryDatabase sqliteIn(const QString& folder);
};

// The demonstration data's workstation, which holds the application's record.
inline const QString kInventoryNode = QStringLiteral("DEMO-WS1");

// Which database a start uses.
enum class DatabaseChoice {
    Default, // the installation's own database profile when it holds one, else `database`
    Required, // `database` (an option named it): refused when the installation's profile names another
};

// false when the folder, the registry store or the INI file could not be written, the database
// could not be reached, or the installation's own profile names another database than a
// required one (error says why).
bool prepareInventory(const QString& folder, const InventoryDatabase& database, QString& error,
    DatabaseChoice choice = DatabaseChoice::Default);
// Empties the installation's database profile when it names `database` (a database that is gone).
// Called on the way out, it never throws.
void forgetInventoryDatabase(const InventoryDatabase& database) noexcept;
