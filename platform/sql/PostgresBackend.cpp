#include "platform/sql/PostgresBackend_p.h"

#include "platform/sql/ValueText.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <deque>
#include <libpq-fe.h>
#include <utility>
#include <vector>

namespace sql {

namespace {

QAtomicInt g_connectionCounter;

// OIDs of the built-in types the layer reads.
ColumnKind kindOfType(Oid type)
{
    switch (type) {
    case 20:
    case 21:
    case 23:
    case 26:
        return ColumnKind::Integer;
    case 700:
    case 701:
        return ColumnKind::Real;
    case 1700:
        return ColumnKind::Decimal;
    case 16:
        return ColumnKind::Boolean;
    case 1082:
        return ColumnKind::Date;
    case 1114:
    case 1184:
        return ColumnKind::DateTime;
    case 17:
        return ColumnKind::Binary;
    case 2278: // void
        return ColumnKind::Unknown;
    default:
        return ColumnKind::Text;
    }
}

// Reads the rows of one result; a streamed query moves it from block to block.
class PgRows : public RowCursor {
public:
    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_result, column)); }
    ColumnKind columnKind(int column) const override { return kindOfType(PQftype(m_result, column)); }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    qint64 toInt64(int column) const override
    {
        return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10);
    }
    double toDouble(int column) const override
    {
        return std::strtod(PQgetvalue(m_result, m_row, column), nullptr);
    }
    std::string_view utf8(int column) const override
    {
        return std::string_view(
            PQgetvalue(m_result, m_row, column), size_t(PQgetlength(m_result, m_row, column)));
    }
    QVariant value(int column) const override
    {
        if (PQftype(m_result, column) == 2278)
            return QVariant();
        return typedValue(column, columnKind(column));
    }

protected:
    ~PgRows() override { PQclear(m_result); }
    // Reads `result` from its start; the previous result is freed.
    void show(PGresult* result)
    {
        PQclear(m_result);
        m_result = result;
        m_rows = PQntuples(result);
        m_columns = PQnfields(result);
        m_row = -1;
    }
    bool nextInResult()
    {
        if (m_row + 1 >= m_rows)
            return false;
        ++m_row;
        return true;
    }

private:
    PGresult* m_result = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    int m_row = -1;
};

class PgCursor final : public PgRows {
public:
    explicit PgCursor(PGresult* result) { show(result); }
    bool next() override { return nextInResult(); }
};

// The text reported for a failed statement: the server's primary message and its SQLSTATE. It
// reaches logs, the error-log table and windows, so the DETAIL, HINT and CONTEXT lines are left
// out: they quote the values of the row ("Key (pw)=(...) already exists", "Failing row contains
// (...)"), bound or literal alike. A data exception's primary message can quote the value it
// refused ("invalid input syntax for type integer: \"...\""): its quoted parts are masked. A
// failure of the client library itself has no primary message; its own text quotes no values.
QString errorText(const PGresult* result, const QByteArray& sqlState)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary)
        return QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    QString text = QString::fromUtf8(primary).trimmed();
    if (sqlState.startsWith("22")) {
        for (qsizetype open = text.indexOf(u'"'); open >= 0; open = text.indexOf(u'"', open + 5)) {
            const qsizetype close = text.indexOf(u'"', open + 1);
            if (close < 0)
                break;
            text.replace(open + 1, close - open - 1, QStringLiteral("***"));
        }
    }
    if (!sqlState.isEmpty())
        text += QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(sqlState));
    return text;
}

// The server ended the session (an administrator's terminate, a shutdown) or the link failed.
bool isConnectionState(const QByteArray& s)
{
    return s == "08006" || s == "08003" || s == "57P01" || s == "57P02" || s == "57P03";
}

// A statement that may run outside the transaction: the fixed reads, and the plain statements
// whose first word is that of a query. Whether one of them changes data after all (a function
// that writes, a row lock, nextval) is the server's to say: outside a transaction the session
// runs read-only, and the server refuses such a statement instead of committing its change.
bool readsOnly(const Dialect::Rendered& st)
{
    switch (st.kind) {
    case Dialect::Kind::SessionZone:
    case Dialect::Kind::SetSessionZone:
        return true;
    case Dialect::Kind::NextValue:
        return false;
    case Dialect::Kind::Plain:
        break;
    }
    const QStringView text = QStringView(st.text).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QStringView word = text.left(end);
    for (const char* query : { "select", "with", "values", "table", "show" })
        if (word.compare(QLatin1StringView(query), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The server refused a change in a read-only transaction (SQLSTATE 25006).
const long kReadOnlyRefusal = PostgresBackend::mapSqlState("25006", Dialect::Kind::Plain, false);

} // namespace

// A query read through a server-side cursor, a block at a time (see the header). The blocks that
// have arrived wait in m_blocks; the backend adds to them and closes the cursor.
class PgStream final : public PgRows {
public:
    PgStream(PostgresBackend& backend, QByteArray name)
        : m_backend(&backend)
        , m_name(std::move(name))
    {
    }
    ~PgStream() override
    {
        if (m_backend)
            m_backend->endStream(*this);
        for (PGresult* block : m_blocks)
            PQclear(block);
    }

    bool next() override
    {
        for (;;) {
            if (nextInResult())
                return true;
            if (!m_blocks.empty()) {
                show(m_blocks.front());
                m_blocks.pop_front();
                continue;
            }
            if (!m_failure.ok()) {
                const DbStatus failure = std::exchange(m_failure, DbStatus {});
                fail(failure.code, failure.text);
                return false;
            }
            if (m_done)
                return false;
            if (!m_backend) {
                fail(code::kNotConnected, QStringLiteral("Not connected to the database"));
                return false;
            }
            DbStatus status;
            if (!m_backend->fetchMore(*this, status) && m_failure.ok())
                m_failure = status;
        }
    }

private:
    friend class PostgresBackend;

    // The first block arrived: its columns describe the rows before any is read.
    void showFirst()
    {
        show(m_blocks.front());
        m_blocks.pop_front();
    }

    PostgresBackend* m_backend; // null once the connection closed
    QByteArray m_name;
    std::deque<PGresult*> m_blocks;
    std::deque<int> m_asked; // rows each fetch on its way asked for (0: all), oldest first
    int m_nextBlock = PostgresBackend::kFirstBlock;
    bool m_open = true; // the cursor exists on the server
    bool m_done = false; // no block is left to ask for
    DbStatus m_failure; // reported when the rows before it have been read
};

long PostgresBackend::mapSqlState(const QByteArray& s, Dialect::Kind kind, bool deleting)
{
    if (s == "42P01")
        return kind == Dialect::Kind::NextValue ? code::kNoSequence : 942;
    if (s == "23505")
        return 1;
    if (s == "23503")
        return deleting ? 2292 : 2291;
    if (isConnectionState(s))
        return code::kLostConnection;
    if (s == "42883")
        return code::kNoProcedure;
    if (s == "22023" && kind == Dialect::Kind::SetSessionZone)
        return code::kBadZone;
    if (s == "22008" || s == "22009")
        return 1878;
    if (s == "55P03")
        return code::kBusy;
    if (s.size() != 5)
        return code::kBadStatement;
    long packed = 0;
    for (char c : s)
        packed = (packed << 6) | ((c - '0') & 0x3F);
    return packed;
}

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

bool PostgresBackend::failed(PGresult* result, const QString& text, Dialect::Kind kind, DbStatus& status)
{
    const ExecStatusType st = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return false;
    const QByteArray sqlState
        = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const QString message
        = result ? errorText(result, sqlState) : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (PQstatus(m_conn) == CONNECTION_BAD || isConnectionState(sqlState)) {
        m_lost = true;
        m_inTransaction = false;
        m_streamTransaction = false;
        status.set(code::kLostConnection,
            message.isEmpty() ? QStringLiteral("Connection to the server lost") : message);
        return true;
    }
    const bool deleting = text.trimmed().startsWith(u"delete", Qt::CaseInsensitive);
    status.set(mapSqlState(sqlState, kind, deleting), message);
    return true;
}

bool PostgresBackend::simple(const char* text, DbStatus& status, Dialect::Kind kind)
{
    PGresult* r = PQexec(m_conn, text);
    const bool bad = failed(r, QString::fromLatin1(text), kind, status);
    PQclear(r);
    return !bad;
}

// Values cross as text with their lengths. libpq reads a text-format value only up to its first
// NUL, so a value holding one would arrive cut short and be stored as a different value; such a
// value goes in binary format, whose bytes are the same text for the text types, so the server
// receives all of it and refuses it itself (a text column cannot hold NUL).
PGresult* PostgresBackend::execParams(const QString& text, const QVariantList& values)
{
    std::vector<QByteArray> storage(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull())
            continue;
        QByteArray& bytes = storage[size_t(i)];
        bytes = v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "true" : "false")
                                              : ValueText::bindText(v).toUtf8();
        pointers[size_t(i)] = bytes.constData();
        lengths[size_t(i)] = int(bytes.size());
        formats[size_t(i)] = bytes.contains('\0') ? 1 : 0;
    }
    const QByteArray utf8 = text.toUtf8();
    return PQexecParams(m_conn, utf8.constData(), int(values.size()), nullptr, pointers.data(),
        lengths.data(), formats.data(), 0);
}

bool PostgresBackend::readOnlySession(bool on, DbStatus& status)
{
    if (m_readOnlySession == on || m_configuredReadOnly)
        return true;
    if (!simple(on ? "SET default_transaction_read_only = on" : "SET default_transaction_read_only = off",
            status))
        return false;
    m_readOnlySession = on;
    return true;
}

bool PostgresBackend::beginForChange(DbStatus& status)
{
    if (m_autoCommit || m_inTransaction)
        return true;
    // A read-only transaction of the streams' own cannot take a change: their rows are read and
    // it ends first.
    if (!beforeStatement(status) || !simple(m_configuredReadOnly ? "BEGIN" : "BEGIN READ WRITE", status))
        return false;
    m_inTransaction = true;
    return true;
}

PGresult* PostgresBackend::savepointed(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status)
{
    if (!simple("SAVEPOINT rt_statement", status))
        return nullptr;
    PGresult* result = execParams(st.text, values);
    if (failed(result, st.text, st.kind, status)) {
        PQclear(result);
        if (!m_lost) {
            DbStatus ignored;
            simple("ROLLBACK TO SAVEPOINT rt_statement", ignored);
        }
        return nullptr;
    }
    DbStatus released;
    if (!simple("RELEASE SAVEPOINT rt_statement", released)) {
        PQclear(result);
        status = released;
        return nullptr;
    }
    return result;
}

PGresult* PostgresBackend::direct(const Dialect::Rendered& st, const QVariantList& values, DbStatus& status)
{
    PGresult* result = execParams(st.text, values);
    if (failed(result, st.text, st.kind, status)) {
        PQclear(result);
        return nullptr;
    }
    return result;
}

PGresult* PostgresBackend::guarded(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status, bool reads)
{
    if (!connected(status))
        return nullptr;
    if (m_autoCommit) {
        if (!beforeStatement(status) || !readOnlySession(false, status))
            return nullptr;
        return direct(st, values, status);
    }
    if (!settle(false, status))
        return nullptr;
    if (reads && !m_inTransaction) {
        // Inside the streams' own read-only transaction, or on its own.
        PGresult* result = nullptr;
        if (m_streamTransaction)
            result = savepointed(st, values, status);
        else if (readOnlySession(true, status))
            result = direct(st, values, status);
        if (result || status.code != kReadOnlyRefusal || m_lost)
            return result;
        status = DbStatus {}; // it changes data after all: it runs again inside the transaction
    }
    if (!beginForChange(status))
        return nullptr;
    return savepointed(st, values, status);
}

std::unique_ptr<RowCursor> PostgresBackend::run(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status, qint64& rowsChanged)
{
    rowsChanged = 0;
    PGresult* result = guarded(st, values, status, readsOnly(st));
    if (!result)
        return nullptr;
    rowsChanged = std::strtoll(PQcmdTuples(result), nullptr, 10);
    if (st.kind == Dialect::Kind::SetSessionZone)
        noteZone();
    return std::make_unique<PgCursor>(result);
}

int PostgresBackend::describe(const Dialect::Rendered& st, DbStatus& status)
{
    if (!connected(status))
        return -1;
    // Prepared and described without running, so it opens no transaction; inside one it keeps the
    // same savepoint rule as any statement.
    const QByteArray text = st.text.toUtf8();
    if (!(m_autoCommit ? beforeStatement(status) : settle(false, status)))
        return -1;
    const bool inside = !m_autoCommit && (m_inTransaction || m_streamTransaction);
    if (inside && !simple("SAVEPOINT rt_statement", status))
        return -1;
    PGresult* prepared = PQprepare(m_conn, "", text.constData(), 0, nullptr);
    int columns = -1;
    if (!failed(prepared, st.text, st.kind, status)) {
        PGresult* described = PQdescribePrepared(m_conn, "");
        if (!failed(described, st.text, st.kind, status))
            columns = PQnfields(described);
        PQclear(described);
    }
    PQclear(prepared);
    if (!m_lost && inside) {
        DbStatus ignored;
        simple(
            columns < 0 ? "ROLLBACK TO SAVEPOINT rt_statement" : "RELEASE SAVEPOINT rt_statement", ignored);
    }
    return columns;
}

std::unique_ptr<RowCursor> PostgresBackend::call(
    const QString& name, const QVariantList& values, DbStatus& status)
{
    QString text = QStringLiteral("SELECT * FROM ") + name.toLower() + u'(';
    for (int i = 0; i < values.size(); ++i)
        text += (i ? QStringLiteral(", $") : QStringLiteral("$")) + QString::number(i + 1);
    text += u')';
    Dialect::Rendered st;
    st.ok = true;
    st.text = text;
    // A procedure that changes data is refused outside the transaction and runs inside it.
    PGresult* result = guarded(st, values, status, true);
    if (!result)
        return nullptr;
    // A procedure may have changed the session zone (settimezone does).
    noteZone();
    return std::make_unique<PgCursor>(result);
}

void PostgresBackend::noteZone()
{
    PGresult* r = PQexec(m_conn, "SELECT current_setting('TimeZone')");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        m_zone = QByteArray(PQgetvalue(r, 0, 0));
    PQclear(r);
}

void PostgresBackend::restoreZone()
{
    if (m_zone.isEmpty() || !m_conn || m_lost)
        return;
    const char* values[] = { m_zone.constData() };
    PQclear(PQexecParams(
        m_conn, "SELECT set_config('TimeZone', $1, false)", 1, nullptr, values, nullptr, nullptr, 0));
}

bool PostgresBackend::commit(DbStatus& status)
{
    // The streams' cursors end with the transaction: their rows are read first.
    if (!connected(status) || !settle(true, status) || !beforeStatement(status))
        return false;
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    return simple("COMMIT", status);
}

bool PostgresBackend::rollback(DbStatus& status)
{
    // The streams' cursors end with the transaction: their rows are read first.
    if (!connected(status) || !settle(true, status) || !beforeStatement(status))
        return false;
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    const bool ok = simple("ROLLBACK", status);
    restoreZone();
    return ok;
}

bool PostgresBackend::runScript(const QString& script, DbStatus& status)
{
    if (!connected(status) || !beforeStatement(status))
        return false;
    // Outside the transaction it runs as before: its changes are committed at its end.
    if (!m_inTransaction && !readOnlySession(false, status))
        return false;
    const QByteArray utf8 = script.toUtf8();
    return simple(utf8.constData(), status);
}

// The streams. Fetches go through the connection's pipeline, for one stream at a time
// (m_inFlight): each runs inside a savepoint of its own and ends with a sync point, so a failed
// fetch is undone alone. Every fetch on its way is collected before anything else is sent, and
// the pipeline is left then, so other statements run as usual.

std::unique_ptr<RowCursor> PostgresBackend::stream(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status)
{
    auto cursor = streamOnce(st, values, status);
    if (cursor || m_autoCommit || m_inTransaction || m_lost || status.code != kReadOnlyRefusal)
        return cursor;
    // The query changes data after all: it runs again inside the transaction.
    status = DbStatus {};
    if (!beginForChange(status))
        return nullptr;
    return streamOnce(st, values, status);
}

std::unique_ptr<RowCursor> PostgresBackend::streamOnce(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status)
{
    if (!connected(status) || !settle(false, status))
        return nullptr;
    // Outside a transaction the streams open one of their own (the cursor needs one): read-only
    // while AutoCommit is off, so it holds no change; with AutoCommit on, statements that run
    // meanwhile end it first, so that each of them is still committed at once.
    if (!m_inTransaction && !m_streamTransaction) {
        if (!simple(m_autoCommit ? "BEGIN" : "BEGIN READ ONLY", status))
            return nullptr;
        m_streamTransaction = true;
    }
    const QByteArray name = "rt_cursor_" + QByteArray::number(++m_cursorCounter);
    Dialect::Rendered declare = st;
    declare.text
        = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(QString::fromLatin1(name), st.text);
    PGresult* declared = savepointed(declare, values, status);
    if (!declared) {
        if (!m_lost && m_streamTransaction && m_streams.empty()) {
            DbStatus ignored;
            simple("ROLLBACK", ignored);
            m_streamTransaction = false;
        }
        return nullptr;
    }
    PQclear(declared);
    auto cursor = std::make_unique<PgStream>(*this, name);
    m_streams.push_back(cursor.get());
    // The first block comes now: its columns describe the rows, and a statement that fails only
    // once it runs fails here, as the whole-result path would.
    sendFetch(*cursor, cursor->m_nextBlock);
    if (!collect(*cursor) || cursor->m_blocks.empty()) {
        status = cursor->m_failure.ok()
            ? DbStatus { code::kLostConnection, QStringLiteral("No rows arrived") }
            : cursor->m_failure;
        return nullptr; // the cursor's destructor ends what is left
    }
    cursor->showFirst();
    sendFetchesAhead(*cursor);
    return cursor;
}

void PostgresBackend::sendFetch(PgStream& stream, int rows)
{
    const QByteArray fetch = "FETCH FORWARD "
        + (rows > 0 ? QByteArray::number(rows) : QByteArrayLiteral("ALL")) + " FROM " + stream.m_name;
    if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF)
        PQenterPipelineMode(m_conn);
    // A send refused here (a lost connection) shows when the answer is collected.
    for (const char* text : { "SAVEPOINT rt_fetch", fetch.constData(), "RELEASE SAVEPOINT rt_fetch" })
        PQsendQueryParams(m_conn, text, 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(m_conn);
    stream.m_asked.push_back(rows);
    if (rows > 0)
        stream.m_nextBlock = std::min(rows * 10, kLargestBlock);
    m_inFlight = &stream;
}

void PostgresBackend::sendFetchesAhead(PgStream& stream)
{
    while (!stream.m_done && stream.m_asked.size() < std::size_t(kFetchesAhead))
        sendFetch(stream, stream.m_nextBlock);
}

// Reads the answer to the oldest fetch on its way for `stream`: its rows, or false and why not.
bool PostgresBackend::takeFetch(PgStream& stream, PGresult*& rows, DbStatus& status)
{
    rows = nullptr;
    bool bad = false;
    if (!stream.m_asked.empty()) {
        stream.m_asked.pop_front();
        // Each of the three statements' answers ends with an empty one; the sync point comes last.
        for (int ended = 0;;) {
            PGresult* r = PQgetResult(m_conn);
            if (!r) {
                if (PQstatus(m_conn) == CONNECTION_BAD || ++ended > 3)
                    break;
                continue;
            }
            const ExecStatusType answer = PQresultStatus(r);
            if (answer == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (answer == PGRES_TUPLES_OK && !rows && !bad) {
                rows = r;
                continue;
            }
            // Statements skipped after a failure (PGRES_PIPELINE_ABORTED) say nothing more.
            if (!bad && answer != PGRES_PIPELINE_ABORTED)
                bad = failed(r, QStringLiteral("FETCH"), Dialect::Kind::Plain, status);
            PQclear(r);
        }
    }
    if (!rows && !bad)
        bad = failed(nullptr, QStringLiteral("FETCH"), Dialect::Kind::Plain, status);
    if (bad) {
        PQclear(rows);
        rows = nullptr;
    }
    return !bad;
}

// Takes the answer to the oldest fetch sent for `stream`. A failed fetch is undone alone (the
// transaction goes on) and closes the cursor; the failure waits in m_failure until the rows
// before it have been read.
bool PostgresBackend::collect(PgStream& stream)
{
    const int asked = stream.m_asked.empty() ? 0 : stream.m_asked.front();
    PGresult* rows = nullptr;
    DbStatus status;
    const bool ok = takeFetch(stream, rows, status);
    // The fetches sent after a failed one ran in the failed transaction: their answers are read
    // and dropped.
    while (!ok && !m_lost && !stream.m_asked.empty()) {
        PGresult* dropped = nullptr;
        DbStatus ignored;
        takeFetch(stream, dropped, ignored);
        PQclear(dropped);
    }
    if (stream.m_asked.empty() || m_lost) {
        stream.m_asked.clear();
        m_inFlight = nullptr;
        if (!m_lost)
            PQexitPipelineMode(m_conn);
    }
    if (!ok) {
        if (!m_lost) {
            DbStatus ignored;
            simple("ROLLBACK TO SAVEPOINT rt_fetch; RELEASE SAVEPOINT rt_fetch", ignored);
            closeCursor(stream);
        }
        stream.m_open = false;
        stream.m_done = true;
        if (stream.m_failure.ok())
            stream.m_failure = status;
        return false;
    }
    if (asked <= 0 || PQntuples(rows) < asked)
        stream.m_done = true;
    stream.m_blocks.push_back(rows);
    return true;
}

void PostgresBackend::collectAll()
{
    while (m_inFlight)
        collect(*m_inFlight);
}

bool PostgresBackend::fetchMore(PgStream& stream, DbStatus& status)
{
    if (!connected(status))
        return false;
    if (m_inFlight != &stream) {
        if (!settle(false, status))
            return false;
        sendFetch(stream, stream.m_nextBlock);
    }
    if (!collect(stream)) {
        status = stream.m_failure;
        return false;
    }
    sendFetchesAhead(stream);
    return true;
}

void PostgresBackend::drain(PgStream& stream)
{
    if (stream.m_open && !stream.m_done) {
        sendFetch(stream, 0);
        collect(stream);
    }
    closeCursor(stream);
}

void PostgresBackend::closeCursor(PgStream& stream)
{
    if (!stream.m_open || m_lost)
        return;
    stream.m_open = false;
    stream.m_done = true;
    DbStatus status;
    const QByteArray text = "SAVEPOINT rt_fetch; CLOSE " + stream.m_name + "; RELEASE SAVEPOINT rt_fetch";
    if (!simple(text.constData(), status) && !m_lost)
        simple("ROLLBACK TO SAVEPOINT rt_fetch; RELEASE SAVEPOINT rt_fetch", status);
}

bool PostgresBackend::settle(bool draining, DbStatus& status)
{
    collectAll();
    if (draining) {
        for (PgStream* s : m_streams)
            drain(*s);
    }
    if (m_lost)
        return connected(status);
    return true;
}

bool PostgresBackend::beforeStatement(DbStatus& status)
{
    if (!settle(m_streamTransaction, status))
        return false;
    if (!m_streamTransaction)
        return true;
    m_streamTransaction = false;
    return simple("COMMIT", status);
}

void PostgresBackend::endStream(PgStream& stream)
{
    collectAll();
    closeCursor(stream);
    std::erase(m_streams, &stream);
    if (m_streams.empty() && m_streamTransaction && !m_lost) {
        m_streamTransaction = false;
        DbStatus ignored;
        simple("COMMIT", ignored);
    }
}

} // namespace sql
