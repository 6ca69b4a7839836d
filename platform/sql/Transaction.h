#pragma once
// The transaction object: one connection to the database and the status of its last statement,
// as the system's code sees it (sqlca, g_second_transaction, the time-zone lookup transaction).
//
// Settings (set before connect): DBMS chooses the backend ("SQLite" or empty: the embedded file
// named by Database; "PostgreSQL"/"PG...": the server ServerName, database Database, login
// LogID/LogPass), DBParm is handed to the driver but for the limits of how long the workstation
// waits for the database (WaitLimits.h), AutoCommit off by default: the first
// statement that changes data opens the transaction, and every change joins it until commit() or
// rollback(); reads before it run on their own (nothing is left open on a server between reads)
// and see the latest committed data.
// Status after every call: SQLCode 0 done, 100 no row, -1 error; SQLDBCode the error number (the
// Oracle number where the system tests one); SQLErrKind its kind (DbErrorKind.h: a value refused,
// busy, the connection lost, the database gone, a setting refused, other; None after success),
// decided where the backend read its native condition: callers that tell a user or a log what to do
// read the kind, not the number; SQLErrText the native text; SQLNRows the rows read or changed.
// lastError() hands the failure whole, as one value (DbError.h): those three with its condition and
// the table, column and constraint the database named.
//
// Rules kept:
// - Values are always bound. Placeholders are ":name" or "?", bound in order of appearance.
// - A bound empty text is stored as NULL (Oracle's rule; callers that test null see "" as null).
// - A failed statement leaves the transaction and its earlier work intact.
// - disconnect() rolls back; it never commits.
// - A singleton select with no row leaves the host variables untouched (SQLCode 100); a null
//   column makes its host variable null; more than one row is an error and touches nothing.
// - Declared procedures, database functions and remote calls raise rt::RuntimeError
//   (ErrorClass::Database) when the call fails, after setting the status above.
// - Texts that reach a log (lastStatement(), maskedDbParm()) carry no literal values and no
//   password.
// - A COMMIT whose answer was lost on the way (a server backend: the connection failed or the
//   server stopped answering after it was sent) is not taken as failed: what became of the
//   transaction is asked on a new connection of the same profile (CommitOutcome.h). Stored:
//   commit() succeeds (SQLCode 0), although the connection is lost. Not stored, not known yet, or
//   past telling (the server restarted since): it fails as a lost connection (3113), its text
//   saying which. lastCommit() tells the outcome.

#include "platform/sql/CommitOutcome.h"
#include "platform/sql/ConnectionSettings.h"
#include "platform/sql/DbError.h"
#include "platform/sql/Dialect.h"
#include "platform/sql/RowCursor.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace sql {

class Backend;
class DynamicCursor;
struct ConnectSettings;
struct WaitBudget;

class Transaction {
public:
    Transaction();
    virtual ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    QString DBMS;
    QString Database;
    QString ServerName;
    QString LogID;
    QString LogPass;
    QString DBParm;
    bool AutoCommit = false;
    // DBMS, Database, ServerName, DBParm, LogID and LogPass as one profile; AutoCommit stays.
    void setConnection(const ConnectionSettings& settings);
    ConnectionSettings connection() const;

    std::optional<long> SQLCode;
    long SQLNRows = 0;
    long SQLDBCode = 0;
    rt::DbErrorKind SQLErrKind = rt::DbErrorKind::None;
    QString SQLErrText;
    QString SQLReturnData;
    // The last failure as one value: SQLDBCode, SQLErrKind and SQLErrText, with what the database
    // said besides them. Where a caller set those three itself, they are the value (and nothing
    // else is).
    DbError lastError() const;
    // SQLCode -1 and `error` as the last failure: for a report of a failure met beside the
    // transaction's own statements (a read the grid refused before its statement), so that the
    // report carries that one.
    void setLastError(const DbError& error);

    bool connect();
    bool disconnect();
    [[nodiscard]] bool commit();
    bool rollback();
    // Successful commits since the object was made: lets a long unit tell whether work it saved
    // was committed by someone else's COMMIT on the same transaction meanwhile.
    quint64 commitCount() const { return m_commits; }
    // What became of the last commit(): Committed or NotCommitted as its answer said, or, when the
    // answer was lost, as the database said when asked (NotKnown: it could not say yet; CannotTell:
    // it was restarted since and never can).
    const CommitRecord& lastCommit() const { return m_lastCommit; }
    // Asks the database what became of `transaction` (a CommitRecord's), on a new connection of
    // this profile, closed again before it answers. NotKnown when the server cannot be asked or is
    // still at it. The status above is left as it is.
    CommitOutcome askCommitOutcome(const ServerTransaction& transaction) const;
    bool isConnected() const;
    bool isPostgres() const;
    // Why the database of the profile is gone, in the database layer's words ("The database file
    // ... was deleted while in use"), once a statement or a connect found it gone (DatabaseGone:
    // deleted, replaced or dropped while in use); empty while it is not. Until a connect finds the
    // database again every statement fails as gone, in those words.
    const QString& databaseGone() const { return m_gone; }

    // SELECT ... INTO host variables. True unless the statement failed (SQLCode 0 or 100).
    bool selectInto(const QString& statement, const QVariantList& inputs, const QList<QVariant*>& into);
    // Any other statement (UPDATE, INSERT, DELETE, ...). SQLNRows tells the rows changed.
    [[nodiscard]] bool execute(const QString& statement, const QVariantList& inputs = {});
    // EXECUTE IMMEDIATE of a built text: only the session-zone form
    // "ALTER SESSION SET TIME_ZONE = '<zone>'" is taken; its zone is checked first.
    bool executeImmediate(const QString& text);
    // The rows of a query, for a Retrieve. Null when the statement failed (see SQLCode).
    // Fetch::Whole reads the whole result at once where the backend would otherwise read it from
    // the server in blocks; Fetch::Blocks reads it block by block (a long retrieval: its first
    // rows come early, it can stop part-way, and other statements may run between blocks).
    enum class Fetch { Whole, Blocks };
    std::unique_ptr<RowCursor> retrieve(
        const QString& statement, const QVariantList& inputs = {}, Fetch fetch = Fetch::Whole);

    // DECLARE p PROCEDURE FOR name(...); EXECUTE p; CLOSE p.
    bool executeProcedure(const QString& name, const QVariantList& inputs);
    // DECLARE f PROCEDURE FOR name(...); EXECUTE f; FETCH f INTO :result. SQLCode 100 when the
    // function gave no row (result untouched).
    bool callFunction(const QString& name, const QVariantList& inputs, QVariant* result);
    // A remote procedure call with by-reference outputs: the procedure's first column is its long
    // result (when it has one more column than outputs), the others fill the outputs in order.
    long callRemote(const QString& name, const QVariantList& inputs, const QList<QVariant*>& outputs);

    // While one lives, the transaction's statements do not wait for a database file that another
    // connection holds as a whole (SQLite): they fail as busy (54) at once. For work that follows a
    // busy failure and would only wait as long again on the same file (the log entry that reports
    // it). A server's waits are for rows and tables, and stay as they are. Scopes nest.
    class NoWaitForHeldFile {
    public:
        explicit NoWaitForHeldFile(Transaction& transaction);
        ~NoWaitForHeldFile();
        NoWaitForHeldFile(const NoWaitForHeldFile&) = delete;
        NoWaitForHeldFile& operator=(const NoWaitForHeldFile&) = delete;

    private:
        Transaction& m_transaction;
    };

    // While one lives, the transaction's statements and connects together wait for a server no
    // longer than one statement may by itself (WaitLimits.h: answer_wait, and kGiveUpAfterMs more
    // for a server that sends nothing): a step that tests the connection and connects again when
    // the test failed (the connection check) is given up within that limit, not within twice it.
    // Only the time spent waiting for the server counts (not a window read meanwhile). A connect
    // with no time left fails at once as a server that cannot be reached (12541); one with less
    // than the driver's shortest bound (2 seconds) gets that. The outermost scope counts. The limits
    // are DBParm's as the scope begins (the defaults when DBParm's are refused: the connect then
    // says so). SQLite's waits stay as they are.
    class OneWaitLimit {
    public:
        explicit OneWaitLimit(Transaction& transaction);
        ~OneWaitLimit();
        OneWaitLimit(const OneWaitLimit&) = delete;
        OneWaitLimit& operator=(const OneWaitLimit&) = delete;

    private:
        Transaction& m_transaction;
    };

    // Runs a schema script (statements separated by ";"): for setting up databases only.
    bool runScript(const QString& script);

    const Dialect& dialect() const;
    // The text of the last statement with its literals replaced, for error reports and logs.
    QString lastStatement() const;
    QString maskedDbParm() const { return maskDbParm(DBParm); }
    static QString maskDbParm(const QString& dbParm);

protected:
    // Told of each failure (the transaction class's dberror event); the text has no values.
    virtual void dbError(long code, const QString& errorText, const QString& statement);

private:
    friend class DynamicCursor;

    void clearStatus();
    void setFailure(Failure failure, const QString& text);
    void setFailure(Condition condition, const QString& text);
    void setFailure(const DbError& status);
    // The status of a call without a connection: not connected, or the database gone.
    DbError notConnected() const;
    // The backend for DBMS (null for one not supported) and the connect settings of the profile
    // (false with the reason when DBParm's wait limits are refused).
    std::unique_ptr<Backend> newBackend() const;
    bool connectSettings(ConnectSettings& settings, QString& refused) const;
    // The COMMIT of transaction `id` lost its answer: its outcome, asked, decides the status.
    void settleLostAnswer(const ServerTransaction& transaction, DbError& status);
    Dialect::Rendered render(const QString& statement);
    // The values a rendered statement binds (its own, then the caller's), with the backend set to
    // the transaction's AutoCommit; false after a failure (not connected, a wrong count).
    bool valuesFor(const Dialect::Rendered& st, const QVariantList& inputs, QVariantList& values);
    std::unique_ptr<RowCursor> start(
        const Dialect::Rendered& st, const QVariantList& inputs, Fetch fetch = Fetch::Whole);
    std::unique_ptr<RowCursor> startCall(const QString& name, const QVariantList& inputs);
    bool readRow(RowCursor& cursor, const QList<QVariant*>& into, bool singleton);
    [[noreturn]] void raise(const QString& what);

    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<Dialect> m_dialect;
    QString m_lastStatement; // as written; redacted whenever it is handed out
    bool m_postgres = false;
    // Rendered texts of the statements run so far (the same few texts run again and again).
    QHash<QString, Dialect::Rendered> m_rendered;
    static constexpr qsizetype kRenderedCacheSize = 128;
    struct Recent {
        QString text; // kept, so that its characters' address names only this text
        Dialect::Rendered rendered;
    };
    static constexpr int kRecent = 4;
    Recent m_recent[kRecent];
    int m_nextRecent = 0;
    quint64 m_commits = 0;
    CommitRecord m_lastCommit;
    DbError m_lastError; // what setFailure set; lastError() checks it against the public fields
    int m_fileWaitSuspensions = 0; // NoWaitForHeldFile scopes alive
    int m_oneWaitScopes = 0; // OneWaitLimit scopes alive
    std::unique_ptr<WaitBudget> m_waitBudget; // set by the outermost OneWaitLimit
    QString m_gone; // databaseGone()
};

} // namespace sql
