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
// holds none (or, given by an option, in place of a database an option gave it that was found gone
// since, or that no start reached: see the notes below), and so is the node name. The database: an
// SQLite file in the folder (made from the schema and the demonstration data on first use), or a
// PostgreSQL database whose profile the caller gives; the example's own data is added to it once
// (InventoryData.h). A database that the installation's own profile names is the user's to prepare:
// nothing is added to it.

#include "platform/sql/ConnectionSettings.h"

#include <QString>

struct str_error_handler;

struct InventoryDatabase : sql::ConnectionSettings {
    static InventoryDatabase sqliteIn(const QString& folder);
};

// The demonstration data's workstation, which holds the application's record.
inline const QString kInventoryNode = QStringLiteral("DEMO-WS1");

// Which database a start uses.
enum class DatabaseChoice {
    Default, // the installation's own database profile when it holds one, else `database`
    Required, // `database` (an option named it): refused when the installation's profile names another
    // As Required, but nothing here connects to it: the frame's connect is the first to reach it,
    // and the example's data is added after that (PostgresScratchDatabase::choose).
    Joined,
};

// false when the folder, the registry store or the INI file could not be written, the database
// could not be reached, or the installation's own profile names another database than a
// required one (error says why).
bool prepareInventory(const QString& folder, const InventoryDatabase& database, QString& error,
    DatabaseChoice choice = DatabaseChoice::Default);

// A database that an option (--postgres, --postgres-database) put into the installation's profile
// is noted beside it (the INI file's section "database option": its name and server, whether a
// start has reached it and whether it is a scratch database, noteDatabaseReached, and whether it
// was found gone), so that what becomes of it can be told: a start whose profile names it and
// whose connect finds no such database says that it is gone and how to go on
// (missingDatabaseAdvice), and a start with either option takes the place of a database found gone,
// or never reached (a name mistyped, or a server down at the first start), where it refuses the
// place of any other the installation's profile names. The notes name the database they were made
// for: one the profile no longer names is left alone. None of these throws: they are called on the
// way out as well.
void noteDatabaseReached(const InventoryDatabase& database, bool scratch) noexcept;
void noteDatabaseGone(const InventoryDatabase& database) noexcept;
// What the user is told, in place of the error window's words, of the start-up's connect when the
// server has no database of the name that the installation's profile has from an option; empty for
// any other error.
QString missingDatabaseAdvice(const str_error_handler& record);
