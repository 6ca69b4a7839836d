#pragma once
// The database schema and demonstration data of db/, built into the layer so that a new SQLite
// file (and a new PostgreSQL database, for the tests and the run command) can be made anywhere.

#include <QString>

namespace sql {

class Transaction;

class Schema {
public:
    enum class Kind { Sqlite, Postgres };

    // The schema script, followed by the demonstration data when asked.
    static QString script(Kind kind, bool demoData);

    // Creates the schema (and data) in the connected, empty database of the transaction; the
    // transaction's SQLCode tells the outcome.
    static bool install(Transaction& transaction, bool demoData);
};

} // namespace sql
