// Opening and closing the backend's connection (the rest of PostgresBackend is in
// PostgresBackend.cpp).
#include "platform/sql/PostgresBackend_p.h"

#include "platform/sql/PgStream_p.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <utility>

namespace sql {

namespace {

QAtomicInt g_connectionCounter;

} // namespace

PostgresBackend::PostgresBackend()
    : m_connection(QStringLiteral("rt_sql_pg_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

PostgresBackend::~PostgresBackend()
{
    close();
}

bool PostgresBackend::open(const ConnectSettings& settings, DbStatus& status)
{
    close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        db.setHostName(settings.server);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(settings.options);
        if (!db.open()) {
            const QString text = db.lastError().text();
            // A refused login is the one failure told apart; any other failure to reach the
            // database as asked is "no listener", which the connection check recognises.
            status.set(text.contains(u"authentication failed") ? 1017 : code::kNoListener, text);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid()
            && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
            m_conn = *static_cast<PGconn* const*>(handle.constData());
    }
    if (!m_conn) {
        status.set(code::kNoListener, QStringLiteral("The PostgreSQL driver gave no connection handle"));
        close();
        return false;
    }
    m_lost = false;
    m_inTransaction = false;
    // The server reports the session's default (PostgreSQL 14 on): a login or database configured
    // read-only stays so, and its changes are refused as the administrator asked.
    const char* readOnly = PQparameterStatus(m_conn, "default_transaction_read_only");
    m_configuredReadOnly = readOnly && qstrcmp(readOnly, "on") == 0;
    m_readOnlySession = m_configuredReadOnly;
    m_zone.clear();
    return true;
}

void PostgresBackend::close()
{
    if (m_conn && !m_lost)
        collectAll();
    m_inFlight = nullptr;
    // Streams still read go on with the blocks they hold, then report the lost connection.
    for (PgStream* s : std::exchange(m_streams, {})) {
        s->m_backend = nullptr;
        s->m_open = false;
    }
    if (m_conn && !m_lost && (m_inTransaction || m_streamTransaction)) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
    }
    m_conn = nullptr;
    m_inTransaction = false;
    m_streamTransaction = false;
    m_lost = false;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool PostgresBackend::connected(DbStatus& status)
{
    if (!m_conn || m_lost) {
        status.set(code::kNotConnected, QStringLiteral("Not connected to the database"));
        return false;
    }
    return true;
}

} // namespace sql
