#pragma once
// The inventory example's data (inventory_data.sql, built into the library): its application
// record, its two users and more supplies and lots, added once to a database that holds the
// demonstration data. A database that already has the application's record is left as it is, so
// an installation keeps its changed passwords from one start to the next.

#include "examples/inventory/InventorySetup.h"

#include <QString>

// Connects with the profile (an SQLite file is made from the schema and the demonstration data on
// first use), adds the data when it is missing and commits. A database without the application's
// tables is left as it is (true): the frame's start-up tells its user. false with the reason when
// it fails.
bool addInventoryData(const InventoryDatabase& database, QString& error);
