#pragma once
// The embedded backend: one SQLite file shared by the processes of a workstation. The connection
// is opened by Qt's SQLite driver and statements then run directly on the driver's sqlite3 handle
// (prepared once and kept, values bound, rows read without a QVariant each).
//
// Rules kept here:
// - The file is created from the schema and demonstration data on first use, built under a
//   temporary name and renamed into place, so a second process never sees a half-made file.
// - WAL journal and foreign keys on. Several processes can write: a statement that finds the file
//   held by another connection's change waits for it up to the connection's lock_wait
//   (WaitLimits.h), then fails as busy (54); while the wait is suspended
//   (Transaction::NoWaitForHeldFile) it fails as busy at once.
// - With AutoCommit off, the first statement that writes opens the transaction (BEGIN IMMEDIATE,
//   which takes the write lock at once and so cannot deadlock against another writer); reads
//   outside a transaction see the latest committed data, as Oracle's statements do.
// - A failed statement rolls back only itself (SQLite's statement journal).
// - Inside an open transaction a sequence step is a one-row UPDATE followed by a SELECT of the
//   new value (under the transaction's write lock, so no other writer comes between them); the
//   UPDATE ... RETURNING form, kept for AutoCommit, runs as a trigger and so makes SQLite open a
//   statement journal for every key.
// - sysdate() and to_char() and the procedures settimezone, gettimezone and
//   j_handlev8passwordchanges are provided here; the session zone is kept here.
// - A database file deleted or replaced while it is open is noticed at the next statement outside
//   a transaction (the one that opens a transaction included, a key step excepted), commit or
//   call: the database it was is gone (DatabaseGone, 3113), in words that name the file and say
//   which of the two happened, and the connection counts as lost, rather than going on in a file
//   that nobody will open again. Statements inside an open transaction do not look, nor does a key
//   step that opens one unless it fails (what they do lasts only through the COMMIT, which looks):
//   a log entry looks once, at its COMMIT. The look goes through a handle held on the file since
//   connect, not along its path: a file deleted, or replaced by another renamed to its name, has no
//   name left (a file only renamed, or a folder above it renamed, keeps one and goes on being
//   used). For the rest of the run no connect of the process opens that path again, saying so in
//   the same words: neither a file made anew (an empty database handed to the workstation) nor one
//   put at its place since (another database than the one its rows were read from).
//
// Its files: SqliteBackend.cpp (statements, keys, transactions, errors), SqliteBackendConnection.cpp
// (open, close, the database file and its watch), SqliteBackendStatements.cpp (the statement cache
// and binding), SqliteCursor_p.h (a statement's rows), SqliteBackendFunctions.cpp (sysdate, to_char)
// and SqliteBackendZones.cpp (the session zone and the procedures).

#include "platform/sql/Backend.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace sql {

class SqliteCursor;

class SqliteBackend : public Backend {
public:
    static constexpr int kStatementCacheSize = 64;

    SqliteBackend();
    ~SqliteBackend() override;

    bool open(const ConnectSettings& settings, DbError& status) override;
    void close() override;
    bool isLost() const override { return m_lost; }
    void setAutoCommit(bool on) override { m_autoCommit = on; }
    void setFileWaitSuspended(bool suspended) override { m_fileWaitSuspended = suspended; }
    std::unique_ptr<RowCursor> run(const Dialect::Rendered& statement, const QVariantList& values,
        DbError& status, qint64& rowsChanged) override;
    bool execute(const Dialect::Rendered& statement, const QVariantList& values, DbError& status,
        qint64& rowsChanged) override;
    int describe(const Dialect::Rendered& statement, DbError& status) override;
    std::unique_ptr<RowCursor> call(
        const QString& name, const QVariantList& values, DbError& status) override;
    bool commit(DbError& status) override;
    bool rollback(DbError& status) override;
    bool runScript(const QString& script, DbError& status) override;

    // Creates the database file from the schema (and the demonstration data) when it is missing.
    static bool createFile(const QString& path, bool demoData, DbError& status);

    // Used by the row cursors of this backend.
    void releaseStatement(const QString& text, sqlite3_stmt* statement);
    void forgetCursor(SqliteCursor* cursor) { m_cursors.remove(cursor); }

private:
    // How bound texts reach SQLite: copied (the statement outlives the call: a cursor reads it
    // later) or lent from the backend's buffer (the statement is stepped and its bindings cleared
    // before anything else is bound).
    enum class Texts { Copied, Lent };
    sqlite3_stmt* acquire(const QString& text, DbError& status);
    void keep(const QString& text, sqlite3_stmt* statement); // into the cache, or finalized
    // Binds and steps a statement of the cache once: SQLITE_ROW or SQLITE_DONE with `statement`
    // for the caller to read or release, or 0 after a failure (status set, nothing to release).
    int stepFirst(const Dialect::Rendered& st, const QVariantList& values, DbError& status,
        qint64& rowsChanged, sqlite3_stmt*& statement, Texts texts);
    bool beginForWrite(DbError& status);
    std::unique_ptr<RowCursor> nextValueInTransaction(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status, qint64& rowsChanged);
    enum class Control { Begin, Commit, Rollback };
    bool control(Control which, DbError& status);
    bool exec(const char* text, DbError& status);
    void setError(int rc, const QString& text, DbError& status) const;
    bool bindAll(sqlite3_stmt* statement, const QVariantList& values, DbError& status, Texts texts);
    int bindText(sqlite3_stmt* statement, int index, QStringView text, qsizetype* lentAt);
    bool zoneAvailable(const QString& zone) const;
    // False (and the connection lost) when the file at the database's path is no longer the
    // one that was opened.
    bool fileStillThere(DbError& status);
    bool lookupZone(const QVariantList& values, QVariantList& row, DbError& status);
    // SQLite's busy handler: waits a little more while the lock wait lasts.
    static int waitForLock(void* backend, int tries);

    QString m_connection;
    QString m_path;
    QByteArray m_nativePath; // m_path as the file system spells it
    int m_file = -1; // a handle on the opened file (O_PATH), looked at before statements
    bool m_lost = false;
    int m_lockWaitMs = WaitLimits::kDefaultLockWaitMs;
    bool m_fileWaitSuspended = false;
    QElapsedTimer m_lockWaited; // since the wait for the current lock began
    sqlite3* m_db = nullptr;
    bool m_autoCommit = false;
    bool m_inTransaction = false;
    QString m_zone;
    QByteArray m_bindBuffer;
    QHash<QString, sqlite3_stmt*> m_cache;
    // The statement given back last, kept out of the cache until another is given back.
    struct Last {
        QString text;
        sqlite3_stmt* statement = nullptr;
    } m_last;
    QSet<SqliteCursor*> m_cursors;
    sqlite3_stmt* m_control[3] = { nullptr, nullptr, nullptr };
    sqlite3_stmt* m_sequence[2] = { nullptr, nullptr }; // a key's step and read, inside a transaction
};

// Shared by the backend's files.
QString nativeText(sqlite3* db);
// The failure of a native result code (SqliteResults.def) for a statement of this text: its
// condition, number and kind, the sentence as its text, and what the sentence names (DbError.h).
DbError mapResult(int extended, const QString& message, const QString& statementText, Dialect::Kind kind);
void sqlSysdate(sqlite3_context* ctx, int, sqlite3_value**);
void sqlToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv);

} // namespace sql
