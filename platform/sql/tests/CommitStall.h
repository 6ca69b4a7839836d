#pragma once
// A COMMIT held on the server, for the tests of a COMMIT whose answer is lost. A deferred trigger
// (install, once on the test database) makes the COMMIT of every transaction that changed the
// table wait for an advisory lock; the stall holds that lock on a connection of its own, and a
// watcher on another connection, on a thread of its own, finds the session `pid` waiting there
// and runs `whileHeld` on that thread (it stops the session's process, kills it, restarts the
// server...). The lock is held without the connection's lock wait, so only release() (or the
// session's end) lets the COMMIT go on.

#include "platform/sql/tests/SqlTestDatabase.h"

#include <QString>

#include <functional>
#include <thread>

namespace sqltest {

class CommitStall {
public:
    // Installs the trigger on `table`, and clears what the database's tables left behind in its
    // catalog (VACUUM), so that no session clears it between a change and a crash (writing the log
    // up to the change). False, and `error` says why, when it cannot.
    static bool install(const TestDatabase& db, const QString& table, QString& error);

    CommitStall(const TestDatabase& db, qint64 pid, std::function<void()> whileHeld);
    // Releases the lock if it still can, and waits for the watcher.
    ~CommitStall();
    CommitStall(const CommitStall&) = delete;
    CommitStall& operator=(const CommitStall&) = delete;

    // Waits for the watcher: true when it found the session waiting in the COMMIT and ran its
    // step (gives up after a minute).
    bool held();
    // The lock goes: the COMMIT goes on as soon as the session's process runs.
    bool release();
    // The session's process is ended (pg_terminate_backend) as it waits.
    bool terminate();
    // Waits until the session runs no transaction any more (its COMMIT carried out, or ended).
    bool settled();

private:
    void watch(const TestDatabase& db, const std::function<void()>& whileHeld);

    qint64 m_pid;
    sql::Transaction m_control;
    bool m_locked = false;
    bool m_held = false;
    std::thread m_watcher;
};

// Another workstation's transaction on `db`, begun on `other` with `change` and left open: the id
// the server gave it (0, with the failure added to the test, when it could not).
quint64 beginAnother(const TestDatabase& db, sql::Transaction& other, const QString& change);

// For a test that crashes a cluster of its own: the server's writer of its log waits its longest
// (10 seconds) between rounds, and no autovacuum commits meanwhile, so that a transaction that has
// not committed is not written to the log before the crash, and its id is handed out again after
// it, as on any server whose writer has not come round yet. Set once per test program, and put
// into force by `restart` (the cluster's restart, which says why it failed). Empty, or why it
// could not be set.
QString delayLogWriter(const std::function<bool(QString* error)>& restart);

} // namespace sqltest
