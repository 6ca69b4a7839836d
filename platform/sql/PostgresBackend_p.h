#pragma once
// The server backend: PostgreSQL, shared by many workstations. The connection is opened by Qt's
// PostgreSQL driver; statements then run through libpq on the driver's connection with every
// value bound ($1, $2, ...).
//
// Rules kept here:
// - With AutoCommit off, the first statement that changes data opens the transaction (BEGIN READ
//   WRITE), and COMMIT or ROLLBACK covers every change since the last one. Reads before it run on
//   their own and leave nothing open on the server (no session "idle in transaction" between a
//   user's reads), each seeing the latest committed data. Which statement changes data is the
//   server's to say: outside the transaction the session is read-only, so a query that would
//   write (a function that changes rows, a row lock, nextval) is refused there and runs again
//   inside the transaction, never committed on its own; so do procedures. Statements whose first
//   word is not that of a query, and key reads, go into the transaction at once. A session that
//   its login or database makes read-only stays so: its changes are refused.
// - Inside the transaction each statement runs inside a savepoint, so a failed statement is undone
//   alone and the transaction goes on (PostgreSQL would otherwise refuse every later statement
//   until ROLLBACK).
// - SET TIME ZONE is transactional in PostgreSQL but not in Oracle: the session zone is noted
//   after every change and set again after each ROLLBACK.
// - A value is bound whole: a text holding NUL, which a PostgreSQL text cannot hold, is refused by
//   the server like any failed statement, never stored cut short at the NUL.
// - The error text is the server's primary message and SQLSTATE, without the DETAIL lines that
//   quote the row's values (see errorText in the source). The table, column and constraint of a
//   refusal are the fields of the server's answer, never read from its sentence; a refused value's
//   constraint that covers one column names that column (asked of the catalog once the statement
//   is undone).
// - A streamed query (stream()) runs through a server-side cursor declared inside the transaction
//   (outside it, in one of the streams' own, read-only while AutoCommit is off, ended when the
//   last such cursor goes or before the first change) and is read in
//   blocks that grow from a small first one. Two fetches are kept on their way in the
//   connection's pipeline, so the server works on the next block while one is received and the
//   rows of another are taken in. Blocks stay small enough that the client library's memory for
//   one is reused rather than given back and faulted in again. Before any other statement the
//   blocks on their way are collected, so statements run between blocks. COMMIT and ROLLBACK end
//   the cursors: the rows left are read first (so a retrieval goes on as if nothing happened), as
//   they are before a statement outside the cursors' own transaction. A fetch that fails is
//   undone alone like any failed statement and closes its cursor; a cursor given up part-way is
//   closed.
// - The transaction's BEGIN also reads the server's id of it (pg_current_xact_id), the server's
//   start and its own, in the same exchange, so a commit costs no round trip more. A COMMIT whose
//   answer is lost with the connection leaves them (commitInDoubt), and the transaction object asks
//   a new connection what became of it (outcomeOf: whether the server restarted since, then
//   pg_xact_status), as CommitOutcome.h says; it never guesses.
// - A lost server is reported once as 3113; later calls get 3114 (not connected). So is a server
//   that stops answering: the server ends a statement after the connection's answer_wait itself
//   (statement_timeout), and a wait for an answer that sees no byte arrive for kGiveUpAfterMs
//   longer gives the connection up (a stopped server process still lets the kernel acknowledge
//   TCP, so only a deadline on the socket tells). A wait for a row that another session holds
//   ends after lock_wait (lock_timeout) as busy (54). The busy pointer's notice is told while
//   waiting (WorkNotice.h).
// - SQLSTATEs map to the layer's conditions, the Oracle numbers the system tests with their kinds,
//   through one table (PostgresStates.def, and four that depend on the statement in mapSqlState);
//   any other SQLSTATE is reported as its five characters packed six bits each (always >= 262144,
//   so it never reads as an Oracle number), of the kind Other. A failed connect has no SQLSTATE,
//   only the client library's text: connectFailure() reads it (a refused login or setting is the
//   profile's to correct, a database of that name that the server does not have among them;
//   anything else is a server that cannot be reached now). A database that a connection of the
//   process was opened on and that the server no longer has (dropped or renamed while in use) is
//   gone (DatabaseGone): connecting again cannot bring it back.
//
// Its files: PostgresBackend.cpp (statements, transactions, the session zone, errors),
// PostgresBackendConnection.cpp (open and close), PostgresBackendStreams.cpp (streamed queries),
// PgRows_p.h and PgStream_p.h (the rows of a result and of a stream).

#include "platform/sql/Backend.h"

#include <QByteArray>

#include <vector>

struct pg_conn;
struct pg_result;

namespace sql {

class PgStream;

class PostgresBackend : public Backend {
public:
    PostgresBackend();
    ~PostgresBackend() override;

    bool open(const ConnectSettings& settings, DbError& status) override;
    void close() override;
    bool isLost() const override { return m_lost; }
    void setAutoCommit(bool on) override { m_autoCommit = on; }
    void setWaitBudget(WaitBudget* budget) override { m_budget = budget; }
    std::unique_ptr<RowCursor> run(const Dialect::Rendered& statement, const QVariantList& values,
        DbError& status, qint64& rowsChanged) override;
    int describe(const Dialect::Rendered& statement, DbError& status) override;
    std::unique_ptr<RowCursor> stream(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status) override;
    std::unique_ptr<RowCursor> call(
        const QString& name, const QVariantList& values, DbError& status) override;
    bool commit(DbError& status) override;
    ServerTransaction commitInDoubt() const override { return m_inDoubt; }
    CommitOutcome outcomeOf(const ServerTransaction& transaction) override;
    bool rollback(DbError& status) override;
    bool runScript(const QString& script, DbError& status) override;

    // The failure (condition, number and kind) reported for a SQLSTATE of a statement, and the
    // condition for the text of a connect that failed (exposed for the tests of the tables).
    static DbError mapSqlState(const QByteArray& sqlState, Dialect::Kind kind, QStringView statement);
    static Condition connectFailure(QStringView clientText);

    // Rows asked for by the first fetch of a streamed query, and the most asked for by any later one.
    static constexpr int kFirstBlock = 100;
    static constexpr int kLargestBlock = 2000;
    // Fetches kept on their way for a stream while it is read.
    static constexpr int kFetchesAhead = 2;

private:
    friend class PgStream;

    bool connected(DbError& status);
    // Collects the block on its way, and ends the streams' own transaction (false when it cannot).
    bool beforeStatement(DbError& status);
    // Statement work runs after this; `draining` ends every stream's cursor first (COMMIT, ROLLBACK).
    bool settle(bool draining, DbError& status);
    void sendFetch(PgStream& stream, int rows);
    void sendFetchesAhead(PgStream& stream);
    bool takeFetch(PgStream& stream, pg_result*& rows, DbError& status);
    bool collect(PgStream& stream);
    void collectAll();
    bool fetchMore(PgStream& stream, DbError& status);
    void drain(PgStream& stream);
    void closeCursor(PgStream& stream);
    void endStream(PgStream& stream);
    // The session's default for transactions begun without saying (reads outside the transaction).
    bool readOnlySession(bool on, DbError& status);
    bool beginForChange(DbError& status);
    std::unique_ptr<RowCursor> streamOnce(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status);
    pg_result* savepointed(const Dialect::Rendered& st, const QVariantList& values, DbError& status);
    pg_result* direct(const Dialect::Rendered& st, const QVariantList& values, DbError& status);
    // Runs a statement's work inside the transaction rules above; `reads`: it may run outside.
    pg_result* guarded(const Dialect::Rendered& st, const QVariantList& values, DbError& status, bool reads);
    pg_result* execParams(const QString& text, const QVariantList& values);
    pg_result* exec(const char* text);
    // The answer to what was just sent (false: the send failed), as PQexec gives it: the last
    // result, or the first failure; null when the server was given up (awaitResult).
    pg_result* answer(bool sent);
    // Waits until the next result can be taken without blocking: false once the server has sent
    // nothing for giveUpAfterMs() (the connection is then given up for good).
    bool awaitResult();
    int giveUpAfterMs() const;
    // The connection is gone: nothing is asked of it any more, and nothing is open on it.
    void loseConnection();
    // Puts the connection's limits into force on the server (right after it opened).
    bool applyLimits(DbError& status);
    bool simple(const char* text, DbError& status, Dialect::Kind kind = Dialect::Kind::Plain);
    bool failed(pg_result* result, const QString& text, Dialect::Kind kind, DbError& status);
    // A refused value's column, where the constraint it broke covers one (asked of the server
    // once the failed statement is over).
    void nameConstraintColumn(DbError& status);
    void noteZone();
    void restoreZone();

    QString m_connection;
    pg_conn* m_conn = nullptr;
    bool m_autoCommit = false;
    bool m_inTransaction = false; // the transaction that takes the changes is open
    bool m_readOnlySession = false;
    bool m_configuredReadOnly = false; // the login or database is read-only by its own settings
    bool m_lost = false;
    bool m_gaveUp = false; // the server sent no answer in time: nothing more is asked of it
    ServerTransaction m_transaction; // the open transaction as the server names it (id 0: none)
    ServerTransaction m_inDoubt; // the transaction whose COMMIT lost its answer
    WaitLimits m_limits;
    WaitBudget* m_budget = nullptr; // the waits for the server take their time from it
    QByteArray m_zone;
    std::vector<PgStream*> m_streams;
    PgStream* m_inFlight = nullptr; // the stream whose fetches have been sent and not all collected
    bool m_streamTransaction = false; // a transaction of the streams' own (AutoCommit on)
    quint64 m_cursorCounter = 0;
};

// The number of the server's refusal of a change in a read-only transaction (SQLSTATE 25006).
extern const long kReadOnlyRefusal;

} // namespace sql
