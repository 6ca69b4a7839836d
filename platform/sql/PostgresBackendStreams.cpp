// The backend's streamed queries (the rest of PostgresBackend is in PostgresBackend.cpp).
#include "platform/sql/PostgresBackend_p.h"

#include "platform/sql/PgStream_p.h"

#include <libpq-fe.h>

#include <algorithm>

namespace sql {

// The streams. Fetches go through the connection's pipeline, for one stream at a time
// (m_inFlight): each runs inside a savepoint of its own and ends with a sync point, so a failed
// fetch is undone alone. Every fetch on its way is collected before anything else is sent, and
// the pipeline is left then, so other statements run as usual.

std::unique_ptr<RowCursor> PostgresBackend::stream(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status)
{
    auto cursor = streamOnce(st, values, status);
    if (cursor || m_autoCommit || m_inTransaction || m_lost || status.code != kReadOnlyRefusal)
        return cursor;
    // The query changes data after all: it runs again inside the transaction.
    status = DbError {};
    if (!beginForChange(status))
        return nullptr;
    return streamOnce(st, values, status);
}

std::unique_ptr<RowCursor> PostgresBackend::streamOnce(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status)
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
            DbError ignored;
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
        status = cursor->m_failure;
        if (status.ok())
            status.set(Condition::LostConnection, QStringLiteral("No rows arrived"));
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
bool PostgresBackend::takeFetch(PgStream& stream, PGresult*& rows, DbError& status)
{
    rows = nullptr;
    bool bad = false;
    if (!stream.m_asked.empty()) {
        stream.m_asked.pop_front();
        // Each of the three statements' answers ends with an empty one; the sync point comes last.
        for (int ended = 0;;) {
            if (!awaitResult())
                break; // given up: reported below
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
    if ((!rows || m_gaveUp) && !bad)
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
    DbError status;
    const bool ok = takeFetch(stream, rows, status);
    // The fetches sent after a failed one ran in the failed transaction: their answers are read
    // and dropped.
    while (!ok && !m_lost && !stream.m_asked.empty()) {
        PGresult* dropped = nullptr;
        DbError ignored;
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
            DbError ignored;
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

bool PostgresBackend::fetchMore(PgStream& stream, DbError& status)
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
    DbError status;
    const QByteArray text = "SAVEPOINT rt_fetch; CLOSE " + stream.m_name + "; RELEASE SAVEPOINT rt_fetch";
    if (!simple(text.constData(), status) && !m_lost)
        simple("ROLLBACK TO SAVEPOINT rt_fetch; RELEASE SAVEPOINT rt_fetch", status);
}

bool PostgresBackend::settle(bool draining, DbError& status)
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

bool PostgresBackend::beforeStatement(DbError& status)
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
        DbError ignored;
        simple("COMMIT", ignored);
    }
}

} // namespace sql
