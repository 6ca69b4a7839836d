/*
 * Implements the connection component. A mutex-guarded, process-wide table maps each database name
 * to at most one component, so queries can find their connection by name. Parameters are kept as
 * "NAME=value" entries, matched by name in any letter case. Opening reads the registry values of
 * the alias, or of the driver when no alias is set, lets the parameter list override them, fills
 * in the transaction and connects, raising OpenError on failure.
 */
#include "platform/dbengine/Database.h"

#include "platform/dbengine/Errors.h"
#include "platform/registry/Registry.h"

#include <QHash>

#include <mutex>

namespace dbengine {

namespace {

// Every read or change of the name table takes this lock.
std::mutex g_databasesGuard;
QHash<QString, Database*>& names()
{
    // A function-local static, so the table is built on first use.
    static QHash<QString, Database*> table;
    return table;
}

int paramIndex(const QStringList& params, const QString& name)
{
    // Matching "NAME=" rather than the bare name keeps "DBMS" from matching an entry such as
    // "DBMSX=…".
    const QString prefix = name + u'=';
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace

Database::Database()
    : m_transaction(std::make_unique<sql::Transaction>())
{
    m_transaction->AutoCommit = true;
}

Database::~Database()
{
    // The connection is closed before the component leaves the name table.
    if (m_transaction->isConnected())
        m_transaction->disconnect();
    std::lock_guard<std::mutex> lock(g_databasesGuard);
    // The name is removed only while the table still maps it to this object.
    if (!m_databaseName.isEmpty() && names().value(m_databaseName) == this)
        names().remove(m_databaseName);
}

QString Database::ConfigKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Database Engine");
}

Database* Database::Find(const QString& databaseName)
{
    std::lock_guard<std::mutex> lock(g_databasesGuard);
    return names().value(databaseName);
}

void Database::SetDatabaseName(const QString& name)
{
    std::lock_guard<std::mutex> lock(g_databasesGuard);
    // Setting the current name again does nothing, so it cannot be refused as a duplicate of
    // itself.
    if (name == m_databaseName)
        return;
    // The check runs before the old name is removed, so a refused rename leaves the component
    // under its old name.
    if (!name.isEmpty() && names().contains(name))
        throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
    if (!m_databaseName.isEmpty())
        names().remove(m_databaseName);
    m_databaseName = name;
    if (!name.isEmpty())
        names().insert(name, this);
}

QString Database::Param(const QString& name) const
{
    const int i = paramIndex(m_params, name);
    // The prefix is skipped by the requested name's length: asking for "dbms" in "DBMS=PostgreSQL"
    // gives "PostgreSQL".
    return i < 0 ? QString() : m_params[i].mid(name.size() + 1);
}

void Database::SetParam(const QString& name, const QString& value)
{
    const int i = paramIndex(m_params, name);
    // An empty value deletes the entry, so Param then gives a null string.
    if (value.isEmpty()) {
        if (i >= 0)
            m_params.removeAt(i);
    } else if (i >= 0) {
        m_params[i] = m_params[i].left(name.size() + 1) + value; // the entry keeps its own spelling
    } else {
        m_params << name + u'=' + value;
    }
}

bool Database::Connected() const
{
    return m_transaction->isConnected();
}

void Database::SetConnected(bool connected)
{
    if (connected)
        EnsureOpen();
    else if (m_transaction->isConnected())
        m_transaction->disconnect();
}

void Database::EnsureOpen()
{
    if (!m_transaction->isConnected())
        open();
}

void Database::open()
{
    // The configuration of the alias or driver first, then the component's own parameters.
    QHash<QString, QString> settings;
    // The alias takes precedence over the driver.
    const QString source = !m_aliasName.isEmpty() ? QStringLiteral("\\Aliases\\") + m_aliasName
                                                  : QStringLiteral("\\Drivers\\") + m_driverName;
    auto& store = registry::Registry::Machine();
    QStringList valueNames;
    store.valueNames(ConfigKey() + source, valueNames);
    for (const QString& name : std::as_const(valueNames)) {
        QString value;
        if (store.readString(ConfigKey() + source, name, value) == registry::Status::Ok)
            settings.insert(name.toUpper(), value);
    }
    for (const QString& p : std::as_const(m_params)) {
        const qsizetype eq = p.indexOf(u'=');
        // eq > 0 skips entries without '=' or with an empty name. A later insert replaces an
        // earlier one, so parameters override the registry.
        if (eq > 0)
            settings.insert(p.left(eq).toUpper(), p.mid(eq + 1));
    }
    sql::Transaction& t = *m_transaction;
    t.DBMS = settings.value(QStringLiteral("DBMS"), QStringLiteral("SQLite"));
    const QString server = settings.value(QStringLiteral("SERVER NAME"));
    const QString database = settings.value(QStringLiteral("DATABASE NAME"));
    if (t.DBMS.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        t.ServerName = server;
        t.Database = database;
    } else {
        // For any DBMS other than PostgreSQL there is no server: the database is DATABASE NAME, or
        // SERVER NAME when that is empty.
        t.ServerName.clear();
        t.Database = database.isEmpty() ? server : database;
    }
    t.LogID = settings.value(QStringLiteral("USER NAME"));
    t.LogPass = settings.value(QStringLiteral("PASSWORD"));
    t.DBParm = settings.value(QStringLiteral("DBPARM"));
    // Auto-commit is set on at every open.
    t.AutoCommit = true;
    if (!t.connect())
        throw OpenError(t.SQLDBCode, t.SQLErrText);
}

} // namespace dbengine
