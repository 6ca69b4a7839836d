#pragma once
// What became of a COMMIT. Its answer says so: stored, or refused. When the answer is lost on the
// way (the connection failed, or the server stopped answering, after the COMMIT was sent), the
// program does not know, and must not guess: the database is asked, on a new connection, what
// became of the transaction, by the id the server gave it before the COMMIT (PostgreSQL: the
// pg_xact_status of its pg_current_xact_id, read with its BEGIN). The answer is one of three:
//  - Committed: the transaction is stored;
//  - NotCommitted: it is not (the server refused the COMMIT, ended the transaction, or never had
//    the COMMIT);
//  - NotKnown: the server is still at it (its old session has not ended: its process is stopped,
//    or waits), or it cannot be asked now. Asking again later, by the same id, tells.
// An embedded database (SQLite) has no server process and answers every COMMIT itself: there a
// commit is Committed or NotCommitted, and its answer is never lost.
// Nothing here throws.

#include <QtGlobal>

#include <functional>

namespace sql {

enum class CommitOutcome : unsigned char { Committed, NotCommitted, NotKnown };

// What became of the last commit() of a transaction (Transaction::lastCommit).
struct CommitRecord {
    CommitOutcome outcome = CommitOutcome::Committed;
    // The COMMIT's own answer never came: the outcome was asked on a new connection, and the
    // transaction's own connection is lost (the next statement fails as not connected, and the
    // connection check re-establishes it).
    bool answerLost = false;
    // The server's id of the transaction whose answer was lost (0 when none is known): what to
    // ask by again while the outcome is NotKnown (Transaction::askCommitOutcome).
    quint64 transactionId = 0;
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
