#pragma once
// What became of a COMMIT. Its answer says so: stored, or refused. When the answer is lost on the
// way (the connection failed, or the server stopped answering, after the COMMIT was sent), the
// program does not know, and must not guess: the database is asked, on a new connection, what
// became of the transaction, by what the server named it with before the COMMIT
// (ServerTransaction: PostgreSQL's pg_current_xact_id, with the server's start and the
// transaction's, read with its BEGIN in the same exchange; the question is pg_xact_status of that
// id, and whether the server restarted since).
//
// A server that crashed (killed, or one of its processes killed, so that it started its processes
// afresh) forgets the ids it had handed out but not yet written to its log, and hands them out
// again: a COMMIT is written to the log before it is answered, so such an id never committed; but
// after the restart the id may name another workstation's transaction. The answer is one of four:
//  - Committed: the transaction is stored (no restart since its BEGIN, the id is its own);
//  - NotCommitted: it is not. The server refused the COMMIT, ended the transaction or never had
//    the COMMIT; or it restarted since, and the id is unknown to it ("in the future": never
//    logged) or aborted; or a new server (its start changed) has the id in progress: the old
//    session is gone with the old server, so that is another transaction;
//  - NotKnown: the server is still at it (its old session has not ended: its process is stopped,
//    or waits), or it cannot be asked now. Asking again later, by the same transaction, tells;
//  - CannotTell: the server restarted since, and says committed of the id: the transaction's own
//    COMMIT reached the log before the crash, or another transaction was given the id after it
//    and committed. The server keeps nothing that tells the two apart (a row the transaction
//    wrote may have been written again since, by anyone, and a deleted row keeps nothing), so
//    nothing is claimed either way, and asking again never tells more.
// A restart since the transaction began is told by the server's start, and by the last reset of
// its statistics, which a server does as it starts its processes afresh after a crash, keeping its
// start. A changed start is a new server for certain. A reset since the transaction began, alone,
// is that restart, or an administrator's reset of the statistics: a committed id is CannotTell
// then as well, and one in progress stays NotKnown until it ends (it may be the transaction's own;
// its end tells).
// An embedded database (SQLite) has no server process and answers every COMMIT itself: there a
// commit is Committed or NotCommitted, and its answer is never lost.
// Nothing here throws.

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace sql {

enum class CommitOutcome : unsigned char { Committed, NotCommitted, NotKnown, CannotTell };

// A transaction as the server names it: its id, and when the server and the transaction began (as
// the server wrote them with the id), which tell a restart since. id 0: none.
struct ServerTransaction {
    quint64 id = 0;
    QByteArray serverStart;
    QByteArray begunAt;
};

// What became of the last commit() of a transaction (Transaction::lastCommit).
struct CommitRecord {
    CommitOutcome outcome = CommitOutcome::Committed;
    // The COMMIT's own answer never came: the outcome was asked on a new connection, and the
    // transaction's own connection is lost (the next statement fails as not connected, and the
    // connection check re-establishes it).
    bool answerLost = false;
    // The transaction whose answer was lost (id 0 when none is known): what to ask by again while
    // the outcome is NotKnown (Transaction::askCommitOutcome).
    ServerTransaction transaction;
};

// Test seam: while one lives, its step runs inside commit() after the COMMIT's answer was given up
// and before its outcome is asked (a test decides there what becomes of the transaction). One at
// a time; the step runs on the committing thread.
class CommitAnswerLostStep {
public:
    explicit CommitAnswerLostStep(std::function<void()> step);
    ~CommitAnswerLostStep();
    CommitAnswerLostStep(const CommitAnswerLostStep&) = delete;
    CommitAnswerLostStep& operator=(const CommitAnswerLostStep&) = delete;

    // Runs the step of the one alive, if any (the transaction's part).
    static void run();
};

} // namespace sql
