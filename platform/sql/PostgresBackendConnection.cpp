// Opening and closing the backend's connection (the rest of PostgresBackend is in
// PostgresBackend.cpp).
#include "platform/sql/PostgresBackend_p.h"

#include "platform/sql/PgStream_p.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace sql {

namespace {

QAtomicInt g_postgresConnectionCounter;

// What the server says besides its answers (a NOTICE, or the WARNING it sends a session it is
// about to end) is no message for the workstation's user: the client library would write it to
// standard error. It goes to a logging category that is off unless asked for
// (QT_LOGGING_RULES="rt.sql.notice.debug=true"); what it warns of arrives as the failure itself.
Q_LOGGING_CATEGORY(lcServerNotice, "rt.sql.notice", QtWarningMsg)

void serverNotice(void*, const char* message)
{
    qCDebug(lcServerNotice, "%s", message);
}

// The driver's options, with a bound on the connect (libpq's connect_timeout, whole seconds, at
// least 2) unless they hold one: a server whose process is stopped still lets the kernel accept
// the connection, and the connect would wait for its answer for ever. The bound is answer_wait,
// or what is left of a step's one wait (`leftMs`, when that is shorter).
QString boundedConnect(const QString& options, const WaitLimits& limits, qint64 leftMs)
{
    for (const QString& part : options.split(u';'))
        if (part.section(u'=', 0, 0).trimmed().compare(u"connect_timeout", Qt::CaseInsensitive) == 0)
            return options;
    const qint64 ms = std::min<qint64>(limits.answerWaitMs, leftMs);
    const int seconds = std::max(2, int((ms + 999) / 1000));
    const QString bound = QStringLiteral("connect_timeout=%1").arg(seconds);
    return options.trimmed().isEmpty() ? bound : options + u';' + bound;
}

// The databases that a connection of the process was opened on (server, options and name), for
// every backend of the process: one of them that the server no longer has is gone, not misnamed.
QSet<QString>& openedDatabases()
{
    static QSet<QString> opened;
    return opened;
}
QMutex g_openedLock;

QString databaseKey(const ConnectSettings& settings)
{
    return settings.server + QChar(0x1f) + settings.options + QChar(0x1f) + settings.database;
}

bool openedBefore(const ConnectSettings& settings)
{
    const QMutexLocker lock(&g_openedLock);
    return openedDatabases().contains(databaseKey(settings));
}

void noteOpened(const ConnectSettings& settings)
{
    const QMutexLocker lock(&g_openedLock);
    openedDatabases().insert(databaseKey(settings));
}

} // namespace

// A connect that failed has no SQLSTATE, only the client library's text (and the server's, when it
// answered). A refused password is the login's to correct (1017); a database of that name that the
// server does not have is the profile's (12514); a refused option, a role that does not exist, or a
// server that lets this login in from nowhere, are the profile's as well (12541, a setting):
// connecting again as it is cannot help. Anything else is a server that cannot be reached now
// (12541): stopped, starting up, shutting down, too busy, or a wrong address.
Condition PostgresBackend::connectFailure(QStringView text)
{
    if (text.contains(u"authentication failed"))
        return Condition::LoginRefused;
    static const QRegularExpression noDatabase(QStringLiteral(R"(\bdatabase "[^"]*" does not exist)"));
    if (noDatabase.match(text).hasMatch())
        return Condition::NoDatabase;
    static constexpr QStringView refused[]
        = { u"does not exist", u"invalid connection option", u"no pg_hba.conf entry", u"invalid value for" };
    for (QStringView words : refused)
        if (text.contains(words))
            return Condition::SettingRefused;
    // The client library's own refusals of an option: "invalid port number", "invalid sslmode
    // value", "invalid integer value ... for connection option".
    if (text.trimmed().startsWith(u"invalid "))
        return Condition::SettingRefused;
    return Condition::NoListener;
}

PostgresBackend::PostgresBackend()
    : m_connection(QStringLiteral("rt_sql_pg_%1").arg(g_postgresConnectionCounter.fetchAndAddRelaxed(1)))
{
}

PostgresBackend::~PostgresBackend()
{
    close();
}

bool PostgresBackend::open(const ConnectSettings& settings, DbError& status)
{
    close();
    const qint64 leftMs = m_budget ? m_budget->leftMs : std::numeric_limits<qint64>::max();
    if (leftMs == 0) {
        status.set(Condition::NoListener,
            QStringLiteral("The database server had not answered within the connection's wait limit (%1 "
                           "seconds), so no new connection to it was tried")
                .arg(QLocale::c().toString(
                    (settings.limits.answerWaitMs + WaitLimits::kGiveUpAfterMs) / 1000.0)));
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        db.setHostName(settings.server);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(boundedConnect(settings.options, settings.limits, leftMs));
        bool opened = false;
        {
            const WaitBudget::Spend spend(m_budget);
            opened = db.open();
        }
        if (!opened) {
            // The client library's words (and the server's); the driver's own "Unable to connect"
            // under them says nothing more.
            const QSqlError error = db.lastError();
            const QString text
                = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
            const Condition condition = connectFailure(text);
            if (condition == Condition::NoDatabase && openedBefore(settings))
                status.set(Condition::DatabaseGone,
                    QStringLiteral("The database %1 on the server %2 was dropped (or renamed) while in use: "
                                   "the server has no database of that name any more")
                        .arg(settings.database, settings.server));
            else
                status.set(condition, text);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid()
            && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
            m_conn = *static_cast<PGconn* const*>(handle.constData());
    }
    if (m_conn)
        PQsetNoticeProcessor(m_conn, &serverNotice, nullptr);
    if (!m_conn) {
        status.set(Condition::NoListener, QStringLiteral("The PostgreSQL driver gave no connection handle"));
        close();
        return false;
    }
    m_lost = false;
    m_gaveUp = false;
    m_inTransaction = false;
    m_transaction = {};
    m_inDoubt = {};
    m_limits = settings.limits;
    if (!applyLimits(status)) {
        close();
        return false;
    }
    // The server reports the session's default (PostgreSQL 14 on): a login or database configured
    // read-only stays so, and its changes are refused as the administrator asked.
    const char* readOnly = PQparameterStatus(m_conn, "default_transaction_read_only");
    m_configuredReadOnly = readOnly && qstrcmp(readOnly, "on") == 0;
    m_readOnlySession = m_configuredReadOnly;
    m_zone.clear();
    noteOpened(settings);
    return true;
}

bool PostgresBackend::applyLimits(DbError& status)
{
    const QByteArray set = QStringLiteral("SET lock_timeout = %1; SET statement_timeout = %2")
                               .arg(m_limits.lockWaitMs)
                               .arg(m_limits.answerWaitMs)
                               .toLatin1();
    if (simple(set.constData(), status))
        return true;
    if (status.kind != ErrorKind::ConnectionLost)
        status.set(Condition::SettingRefused, status.text); // the session cannot be used as the profile asks
    return false;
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
        DbError ignored;
        simple("ROLLBACK", ignored);
    }
    m_conn = nullptr;
    m_gaveUp = false;
    m_inTransaction = false;
    m_transaction = {};
    m_streamTransaction = false;
    m_lost = false;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool PostgresBackend::connected(DbError& status)
{
    if (!m_conn || m_lost) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected to the database"));
        return false;
    }
    return true;
}

} // namespace sql
