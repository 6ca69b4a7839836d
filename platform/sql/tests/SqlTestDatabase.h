#pragma once
// Fresh databases for the tests of the database layer: a new SQLite file in a temporary folder,
// or a new PostgreSQL database copied from a per-program template (schema and demonstration
// data) on the throwaway cluster that scripts/pg-cluster.sh started. The cluster's settings come
// from the file named by RT_PG_ENV or from RT_PG_* variables; without them PostgreSQL cases skip.

#include "platform/sql/Transaction.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sqltest {

enum class Kind { Sqlite, Postgres };

struct PgServer {
    bool available = false;
    QString host, port, user, password;
};

const PgServer& pgServer();

// One fresh database; dropped when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(Kind kind);
    ~TestDatabase();
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    // Fills the settings of a transaction for this database (AutoCommit off).
    void configure(sql::Transaction& t) const;

private:
    Kind m_kind;
    bool m_ok = false;
    QString m_error;
    QString m_name; // SQLite: the file; PostgreSQL: the database
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Waits, asking on `probe` (a connection of the same cluster) at most `timeoutMs`, until the server
// process `pid` runs no transaction: its session idle after a COMMIT carried out, or ended. False
// when it still runs one then.
bool serverSessionSettled(sql::Transaction& probe, qint64 pid, int timeoutMs = 30000);

// Waits, at most `timeoutMs`, until the server of `db` takes connections again (after a restart it
// starts its processes afresh). False when it does not by then.
bool serverAnswers(const TestDatabase& db, int timeoutMs = 60000);

// Settings of the cluster's maintenance database with AutoCommit on (CREATE/DROP DATABASE).
void configureAdmin(sql::Transaction& t, const QString& database = QStringLiteral("postgres"));

const char* kindName(Kind kind);

} // namespace sqltest

// Runs a suite parameterised on sqltest::Kind on both backends, named by backend.
#define SQLTEST_BACKENDS(Suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
        ::testing::Values(sqltest::Kind::Sqlite, sqltest::Kind::Postgres),                                   \
        [](const auto& p) { return std::string(sqltest::kindName(p.param)); })
