#pragma once
// The connection component: one connection to a database, known to the engine's queries and stored
// procedures by its DatabaseName (each name at most once per process; the components bind to it by
// name). Rules kept from the original engine:
// - the connection's settings come from the engine's configuration of the alias (or, without an
//   alias, of the driver) and then from the component's parameter list "NAME=value", which wins;
//   giving a parameter an empty value removes it;
// - Connected true opens, false closes; a failed open raises EDBEngineError (code 13594 with the
//   database's native number); KeepConnection is kept for the callers that set it;
// - a query or stored procedure that finds its database closed opens it.
//
// The engine's configuration (the stand-in for the original engine's configuration file) lives in the
// registry store below HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\Database Engine, keys
// "Aliases\<alias>" and "Drivers\<driver>", with these values (parameters of the same names):
//   DBMS           "SQLite" (the default) or "PostgreSQL"
//   SERVER NAME    PostgreSQL: the host; SQLite: the database file when DATABASE NAME is empty
//   DATABASE NAME  PostgreSQL: the database; SQLite: the database file
//   USER NAME, PASSWORD   the login
//   DBPARM         handed to the driver unchanged (for example "port=5433")
// Statements run with auto-commit on, each its own unit of work.

#include "platform/sql/Transaction.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace dbengine {

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The configuration key of the engine in the registry store.
    static QString ConfigKey();
    // The open component of a name, or null.
    static Database* Find(const QString& databaseName);

    QString DatabaseName() const { return m_databaseName; }
    // Raises EDatabaseError when another component has the name already.
    void SetDatabaseName(const QString& name);
    QString AliasName() const { return m_aliasName; }
    void SetAliasName(const QString& alias) { m_aliasName = alias; }
    QString DriverName() const { return m_driverName; }
    void SetDriverName(const QString& driver) { m_driverName = driver; }
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool prompt) { m_loginPrompt = prompt; }
    QString SessionName() const { return m_sessionName; }
    void SetSessionName(const QString& session) { m_sessionName = session; }
    bool KeepConnection() const { return m_keepConnection; }
    void SetKeepConnection(bool keep) { m_keepConnection = keep; }

    const QStringList& Params() const { return m_params; }
    void ClearParams() { m_params.clear(); }
    QString Param(const QString& name) const;
    void SetParam(const QString& name, const QString& value);

    bool Connected() const;
    void SetConnected(bool connected);
    // Opens the connection when it is closed (what a query does first).
    void EnsureOpen();

    sql::Transaction& transaction() { return *m_transaction; }

private:
    void open();

    QString m_databaseName;
    QString m_aliasName;
    QString m_driverName;
    bool m_loginPrompt = false;
    QString m_sessionName = QStringLiteral("Default");
    bool m_keepConnection = false;
    QStringList m_params;
    std::unique_ptr<sql::Transaction> m_transaction;
};

} // namespace dbengine
