#pragma once
// The server backend: PostgreSQL, shared by many workstations. The connection is opened by Qt's
// PostgreSQL driver; statements then run through libpq on the driver's connection with every
// value bound ($1, $2, ...).
//
// Rules kept here:
// - With AutoCommit off, the first statement opens a transaction and each statement runs inside a
//   savepoint, so a failed statement is undone alone and the transaction goes on (PostgreSQL
//   would otherwise refuse every later statement until ROLLBACK).
// - SET TIME ZONE is transactional in PostgreSQL but not in Oracle: the session zone is noted
//   after every change and set again after each ROLLBACK.
// - A value is bound whole: a text holding NUL, which a PostgreSQL text cannot hold, is refused by
//   the server like any failed statement, never stored cut short at the NUL.
// - The error text is the server's primary message and SQLSTATE, without the DETAIL lines that
//   quote the row's values (see errorText in the source).
// - A lost server is reported once as 3113; later calls get 3114 (not connected).
// - SQLSTATEs map to the Oracle numbers the system tests through a fixed table; any other
//   SQLSTATE is reported as its five characters packed six bits each (always >= 262144, so it
//   never reads as an Oracle number).

#include "platform/sql/Backend.h"

#include <QByteArray>

struct pg_conn;
struct pg_result;

namespace sql {

class PostgresBackend : public Backend {
public:
    PostgresBackend();
    ~PostgresBackend() override;

    bool open(const ConnectSettings& settings, DbStatus& status) override;
    void close() override;
    bool isLost() const override { return m_lost; }
    void setAutoCommit(bool on) override { m_autoCommit = on; }
    std::unique_ptr<RowCursor> run(const Dialect::Rendered& statement, const QVariantList& values,
        DbStatus& status, qint64& rowsChanged) override;
    int describe(const Dialect::Rendered& statement, DbStatus& status) override;
    std::unique_ptr<RowCursor> call(
        const QString& name, const QVariantList& values, DbStatus& status) override;
    bool commit(DbStatus& status) override;
    bool rollback(DbStatus& status) override;
    bool runScript(const QString& script, DbStatus& status) override;

    // The number reported for a SQLSTATE (exposed for the tests of the table).
    static long mapSqlState(const QByteArray& sqlState, Dialect::Kind kind, bool deleting);

private:
    bool connected(DbStatus& status);
    // Runs a statement's work inside the transaction rules above.
    pg_result* guarded(const Dialect::Rendered& st, const QVariantList& values, DbStatus& status);
    pg_result* execParams(const QString& text, const QVariantList& values);
    bool simple(const char* text, DbStatus& status, Dialect::Kind kind = Dialect::Kind::Plain);
    bool failed(pg_result* result, const QString& text, Dialect::Kind kind, DbStatus& status);
    void noteZone();
    void restoreZone();

    QString m_connection;
    pg_conn* m_conn = nullptr;
    bool m_autoCommit = false;
    bool m_inTransaction = false;
    bool m_lost = false;
    QByteArray m_zone;
};

} // namespace sql
