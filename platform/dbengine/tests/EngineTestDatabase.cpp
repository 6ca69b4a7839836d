/*
 * Builds a throwaway database for the engine's tests and publishes it as an engine alias. The
 * constructor points the registry at a file in the object's temporary directory, starts the
 * backend's test database, fills the direct connection's settings from it, writes those settings
 * under the alias, then connects directly and creates and fills ITEMS. A failure at any step stops
 * there and leaves ok() false with the error text in error(). The destructor undoes the steps in
 * reverse, and connect() opens engine components that reach the same database through the alias.
 */
#include "platform/dbengine/tests/EngineTestDatabase.h"

#include "platform/registry/Registry.h"

#include <QFile>

EngineTestDatabase::EngineTestDatabase(sqltest::Kind kind, const QString& alias)
    : m_kind(kind)
    , m_alias(alias)
{
    // Set before any registry write, so the alias settings below go to registry.reg inside this
    // object's temporary directory.
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(registryPath()));
    m_database = std::make_unique<sqltest::TestDatabase>(kind);
    if (!m_database->ok()) {
        m_error = m_database->error();
        return;
    }
    // configure fills DBMS, server, database, login and DBParm from the test database; auto-commit
    // makes each setup statement visible to the engine's own connections at once.
    m_database->configure(m_direct);
    m_direct.AutoCommit = true;
    // For the default alias the key ends in "\Aliases\TESTALIAS".
    const QString key = dbengine::Database::ConfigKey() + QStringLiteral("\\Aliases\\") + alias;
    auto& store = registry::Registry::Machine();
    // These six values copy the direct connection, so an engine component on the alias opens the
    // same database.
    store.writeString(key, QStringLiteral("DBMS"), m_direct.DBMS);
    store.writeString(key, QStringLiteral("SERVER NAME"), m_direct.ServerName);
    store.writeString(key, QStringLiteral("DATABASE NAME"), m_direct.Database);
    store.writeString(key, QStringLiteral("USER NAME"), m_direct.LogID);
    store.writeString(key, QStringLiteral("PASSWORD"), m_direct.LogPass);
    store.writeString(key, QStringLiteral("DBPARM"), m_direct.DBParm);
    if (!m_direct.connect()) {
        m_error = m_direct.SQLErrText;
        return;
    }
    // Both forms give the same five columns; the tests expect MADE to read as a date-time and
    // PRICE as a float on either backend.
    const QString ddl = kind == sqltest::Kind::Sqlite
        ? QStringLiteral(
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, qty REAL, made DATETIME_TEXT, "
            "price DECIMAL_TEXT)")
        : QStringLiteral(
            "CREATE TABLE items (id integer PRIMARY KEY, name varchar(30), qty double precision, "
            "made timestamp(0), price numeric(10,2))");
    // Row 2 holds nulls in qty, made and price, which the tests use to check null handling.
    m_ok = m_direct.execute(ddl)
        && m_direct.execute(
            QStringLiteral("INSERT INTO items (id, name, qty, made, price) VALUES "
                           "(1, 'one', 1.5, '2021-03-14 01:30:00', 10.25), (2, 'two', NULL, NULL, NULL), "
                           "(3, 'three', 3, '2021-03-14 03:30:00', 3)"));
    if (!m_ok)
        m_error = m_direct.SQLErrText;
}

// Teardown runs in reverse: the direct connection closes before the test database goes, and the
// variable is cleared last.
EngineTestDatabase::~EngineTestDatabase()
{
    m_direct.disconnect();
    m_database.reset();
    qunsetenv("QUORVANTA_REGISTRY");
}

std::unique_ptr<dbengine::Database> EngineTestDatabase::connect(const QString& databaseName)
{
    auto db = std::make_unique<dbengine::Database>();
    db->SetDatabaseName(databaseName);
    db->SetAliasName(m_alias);
    // Connecting opens at once, so a bad alias raises here rather than at first use.
    db->SetConnected(true);
    return db;
}

QStringList EngineTestDatabase::column(const QString& statement)
{
    QStringList out;
    auto cursor = m_direct.retrieve(statement);
    // A null becomes the text "(null)"; a failed retrieve leaves the list empty.
    while (cursor && cursor->next())
        out << (cursor->isNull(0) ? QStringLiteral("(null)") : cursor->toText(0));
    return out;
}
