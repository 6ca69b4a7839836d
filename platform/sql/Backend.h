#pragma once
// What the transaction object needs of a database backend: open and close a connection, run one
// rendered statement with its bound values, describe a statement's columns, call a stored
// procedure, commit and roll back, and run a schema script. Each backend keeps Oracle's behaviour
// on its own side: a failed statement leaves the open transaction usable, and its native errors
// arrive as the layer's conditions (DbConditions.def): the Oracle numbers the system tests, each
// with its kind, decided in one table per backend and nowhere else. A call's outcome is a DbError
// (empty: it went through), filled with what the backend knows of the failure (DbError.h). A server backend
// also tells which transaction a COMMIT whose answer was lost was to store, and what became of it when asked
// (CommitOutcome.h).

#include "platform/sql/CommitOutcome.h"
#include "platform/sql/DbError.h"
#include "platform/sql/Dialect.h"
#include "platform/sql/RowCursor.h"
#include "platform/sql/WaitLimits.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <memory>

namespace sql {

// What is left of the time a step may spend waiting for its server in all
// (Transaction::OneWaitLimit): each wait of a backend takes from it what it spent. Time spent
// elsewhere (a window the user reads) is not taken.
struct WaitBudget {
    qint64 leftMs = 0;

    // A wait that takes its time from the budget (none: nothing) as it ends.
    class Spend {
    public:
        explicit Spend(WaitBudget* budget)
            : m_budget(budget)
        {
            m_spent.start();
        }
        ~Spend()
        {
            if (m_budget)
                m_budget->leftMs = std::max<qint64>(0, m_budget->leftMs - m_spent.elapsed());
        }
        Spend(const Spend&) = delete;
        Spend& operator=(const Spend&) = delete;

    private:
        WaitBudget* m_budget;
        QElapsedTimer m_spent;
    };
};

struct ConnectSettings {
    QString database;
    QString server;
    QString user;
    QString password;
    QString options; // DBParm without the wait limits, handed to the driver unchanged
    WaitLimits limits; // taken from DBParm
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual bool open(const ConnectSettings& settings, DbError& status) = 0;
    // Rolls back open work, then closes.
    virtual void close() = 0;
    virtual bool isLost() const = 0;
    virtual void setAutoCommit(bool on) = 0;
    // While on, a statement that finds the database file held by another connection fails as busy
    // at once instead of waiting (Transaction::NoWaitForHeldFile). Backends whose waits are for
    // rows and tables, not for the whole database, keep their waits.
    virtual void setFileWaitSuspended(bool suspended) { (void)suspended; }
    // The time its waits for its server may take in all, its connect included
    // (Transaction::OneWaitLimit); none: each wait has its own limit. A server backend's part.
    virtual void setWaitBudget(WaitBudget* budget) { (void)budget; }

    // Runs a statement; on success returns its rows (possibly none) and the rows it changed.
    virtual std::unique_ptr<RowCursor> run(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status, qint64& rowsChanged)
        = 0;
    // Runs a statement whose rows, if it gives any, nobody reads (an INSERT, UPDATE or DELETE):
    // false on failure, else true with the rows it changed. Backends that need no cursor for that
    // save making one.
    virtual bool execute(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status, qint64& rowsChanged)
    {
        return run(statement, values, status, rowsChanged) != nullptr;
    }
    // Runs a query whose rows are read a block at a time while other statements may run between
    // blocks (a long retrieval that shows its first rows early and can stop part-way). Backends
    // that read rows lazily anyway answer it as run().
    virtual std::unique_ptr<RowCursor> stream(
        const Dialect::Rendered& statement, const QVariantList& values, DbError& status)
    {
        qint64 changed = 0;
        return run(statement, values, status, changed);
    }
    // Number of result columns of a statement, -1 on failure.
    virtual int describe(const Dialect::Rendered& statement, DbError& status) = 0;
    // Calls a stored procedure or database function by its (checked) name.
    virtual std::unique_ptr<RowCursor> call(const QString& name, const QVariantList& values, DbError& status)
        = 0;
    virtual bool commit(DbError& status) = 0;
    // After a commit() that failed because its answer was lost with the connection: the server's
    // name of the transaction it was to store (id 0: no answer was lost, or no transaction was
    // open).
    virtual ServerTransaction commitInDoubt() const { return {}; }
    // What became of `transaction`, asked on this connection (NotKnown when it cannot say).
    virtual CommitOutcome outcomeOf(const ServerTransaction& transaction)
    {
        Q_UNUSED(transaction);
        return CommitOutcome::NotKnown;
    }
    virtual bool rollback(DbError& status) = 0;
    // A multi-statement script (schema and data), outside the statement rules.
    virtual bool runScript(const QString& script, DbError& status) = 0;
};

} // namespace sql
