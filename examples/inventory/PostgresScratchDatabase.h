#pragma once
// A database of its own on the throwaway PostgreSQL cluster of scripts/pg-cluster.sh (its settings
// from RT_PG_ENV or the RT_PG_* variables), made with the schema and the demonstration data, and
// dropped when the object goes. For runs of the example against a server that leave nothing behind.

#include "examples/inventory/InventorySetup.h"

#include <QString>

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
