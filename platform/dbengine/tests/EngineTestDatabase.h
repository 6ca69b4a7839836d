#pragma once
// A fresh database for the engine's tests (SQLite always, PostgreSQL when the throwaway cluster runs),
// configured as an engine alias in a private registry store, with a table ITEMS to work on.

#include "platform/dbengine/Database.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include <QTemporaryDir>

#include <memory>

class EngineTestDatabase {
public:
    explicit EngineTestDatabase(sqltest::Kind kind, const QString& alias = QStringLiteral("TESTALIAS"));
    ~EngineTestDatabase();
    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    // A direct connection to the same database (auto-commit), for setting up and checking.
    sql::Transaction& direct() { return m_direct; }
    // A connection component on the alias under the given name.
    std::unique_ptr<dbengine::Database> connect(const QString& databaseName);
    // Rows of a one-column query through the direct connection, as texts.
    QStringList column(const QString& statement);
    sqltest::Kind kind() const { return m_kind; }
    QString registryPath() const { return m_registry.filePath(QStringLiteral("registry.reg")); }

private:
    sqltest::Kind m_kind;
    QString m_alias;
    QTemporaryDir m_registry;
    std::unique_ptr<sqltest::TestDatabase> m_database;
    sql::Transaction m_direct;
    bool m_ok = false;
    QString m_error;
};
