#pragma once
// The shared PostgreSQL server the simulated workstations use: where it is (from the file that
// scripts/pg-cluster.sh writes, named by RT_PG_ENV, or from the RT_PG_* variables it exports),
// how a transaction reaches one database on it, and the kill-and-restart of the server that
// --restart asks for (through the same script, which knows how to run the server's tools).

#include "platform/sql/Transaction.h"

#include <QString>

namespace loadsim {

struct LoadServer {
    QString host, port, user, password;
    QString stateDir; // the folder of the env file; empty when the settings came from variables

    bool available() const { return !host.isEmpty() && !port.isEmpty(); }

    static LoadServer fromEnvironment();
    // Fills the settings of t for the named database (AutoCommit off unless admin).
    void configure(sql::Transaction& t, const QString& database, bool admin = false) const;
    // Kills the server and starts it again with the same settings; false (with why) when it fails.
    bool killAndRestart(QString& error) const;
};

} // namespace loadsim
