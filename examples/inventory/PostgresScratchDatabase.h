#pragma once
// A database of its own on the throwaway PostgreSQL cluster of scripts/pg-cluster.sh (its settings
// from RT_PG_ENV or the RT_PG_* variables), made with the schema and the demonstration data, and
// dropped when the object goes. For runs of the example against a server that leave nothing behind.
// Another workstation joins such a database by its name (clusterDatabase); while one is connected
// to it the database is not dropped under it: it is left, and standard error says so and how to
// drop it once it is no longer used (the connections of this process are to be closed first).

#include "examples/inventory/InventorySetup.h"

#include <QString>

// The profile that reaches the existing database `name` on the throwaway cluster. false when no
// cluster is configured or `name` is no plain database name: a letter or "_", then letters,
// digits and "_", at most 63 in all (error says why).
bool clusterDatabase(const QString& name, InventoryDatabase& profile, QString& error);

class PostgresScratchDatabase {
public:
    PostgresScratchDatabase() = default;
    ~PostgresScratchDatabase();
    PostgresScratchDatabase(const PostgresScratchDatabase&) = delete;
    PostgresScratchDatabase& operator=(const PostgresScratchDatabase&) = delete;

    // false when no cluster is configured or the database could not be made (error says why).
    bool create(QString& error);
    // The profile that reaches it.
    const InventoryDatabase& profile() const { return m_profile; }

private:
    InventoryDatabase m_profile;
    bool m_created = false;
};
