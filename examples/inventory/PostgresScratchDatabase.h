#pragma once
// A workstation's part in a database of its own on the throwaway PostgreSQL cluster of
// scripts/pg-cluster.sh (its settings from RT_PG_ENV or the RT_PG_* variables), for runs of the
// example against a server that leave nothing behind.
//
// create() makes a scratch database: the schema, the demonstration data and the table of the
// workstations on it (scratch_workstation), whose presence is what marks a database as a scratch
// one. join() joins an existing database by its name; choose() names one for the program's start
// without reaching it (the frame's connect is the first to); enter() takes the database a
// workstation's frame has just connected to by its profile, whichever way the profile came (an
// option, or the installation's own profile alone, as after a kill or a restart of the
// workstation). On a scratch database every workstation, the one that made it too, records itself
// in that table (a token of its own, its host name, the installation folder it runs from, its
// process id, the process's start and when it joined) and commits the record before the
// application works on the database; it then holds a session on the database until it leaves.
// leave() takes its record out, and the last workstation out, whichever made the database, drops
// it.
//
// A workstation that records itself takes out, in the same transaction, the records of the earlier
// runs from its own folder on this host that will never leave (their process no longer runs, or is
// this one: a run killed, or one whose leave could not reach the server): they are its own, and
// would keep the database until somebody dropped it by hand.
//
// Who else still uses the database is read from those records, never from the sessions open at one
// moment: a workstation between two actions after a cut it has not noticed yet (a restart of the
// server) is still recorded, and so is one that ended without leaving (killed), which keeps the
// database until its folder's next start or somebody drops it by hand; a leaver names such a record
// of its own host, whose process no longer runs (or runs as another program: the record carries its
// start), as one that ended without leaving. A database without the table (any other database
// joined by its name) is never dropped, by anyone.
//
// Leaving is one transaction that locks the table, so that two workstations leaving at once cannot
// both see the other's record and a joiner's record waits for it: its own record deleted, the others
// counted, committed. None left: DROP DATABASE without FORCE from the maintenance database, which
// the server refuses while any session is connected to the database (a workstation that joined in
// the meantime holds one). The sessions of this process carry its name (application_name, from
// PGAPPNAME, which the first object of the process sets unless it is set), so a session of its own
// whose server process has not ended yet is waited for first, at most the profile's answer_wait;
// another's session is never ended. Records of others left, a refused drop or a leave that failed:
// the database stays, and standard error says why and how to drop it. The connections of this
// process to the database are to be closed before it leaves.

#include "examples/inventory/InventorySetup.h"

#include "platform/sql/Transaction.h"

#include <QString>

#include <functional>

// The profile that reaches the existing database `name` on the throwaway cluster. false when no
// cluster is configured or `name` is no plain database name: a letter or "_", then letters,
// digits and "_", at most 63 in all (error says why).
bool clusterDatabase(const QString& name, InventoryDatabase& profile, QString& error);

class PostgresScratchDatabase {
public:
    // Names the sessions of this process (PGAPPNAME) unless they are named already. `folder`: the
    // installation folder the workstation runs from, which its record carries (empty: none, and no
    // earlier run's record is taken out).
    explicit PostgresScratchDatabase(const QString& folder = QString());
    // Leaves, where leave() was not called.
    ~PostgresScratchDatabase();
    PostgresScratchDatabase(const PostgresScratchDatabase&) = delete;
    PostgresScratchDatabase& operator=(const PostgresScratchDatabase&) = delete;

    // Makes a scratch database and records this workstation in it. false when no cluster is
    // configured or the database could not be made (error says why; a database begun is dropped).
    bool create(QString& error);
    // Joins the existing database `name`; on a scratch one, this workstation is recorded. false
    // when the database cannot be reached, or is a scratch one that does not take the record
    // (error says why): the workstation is then not to work on it.
    bool join(const QString& name, QString& error);
    // The existing database `name` for the program's start (--postgres-database), not reached here:
    // the frame connects to it, and enter() then records this workstation there and adds the
    // example's data where it is missing (addInventoryData). false when no cluster is configured or
    // `name` is no plain database name (error says why).
    bool choose(const QString& name, QString& error);
    // The database of `profile`, which the workstation works on: on a scratch one, this workstation
    // is recorded, unless it is already (true). false as join() (error says why).
    bool enter(const sql::ConnectionSettings& profile, QString& error);
    // This workstation is recorded in a scratch database.
    bool recorded() const { return !m_token.isEmpty(); }
    // Takes this workstation's record out and drops the database when it was the last one (true
    // then). Once only; a workstation without a record (no scratch database) leaves nothing.
    bool leave();

    // The profile that reaches the database.
    const InventoryDatabase& profile() const { return m_profile; }

private:
    bool takeOutEarlierRuns();
    bool record(QString& error);
    bool drop();
    QString othersStill(int count, const QString& records) const;
    void sayLeft(const QString& why) const;

    InventoryDatabase m_profile;
    QString m_folder;
    sql::Transaction m_session; // held from the record to the leave
    QString m_token; // this workstation's record; empty when it has none
    bool m_dataToAdd = false; // chosen: the example's data goes in as it is entered
};

// Test seam: while one lives, its step runs as a leave begins to wait for a session of this
// process on the database to end (its server process still ending). One at a time.
class ScratchLeaveWaitStep {
public:
    explicit ScratchLeaveWaitStep(std::function<void()> step);
    ~ScratchLeaveWaitStep();
    ScratchLeaveWaitStep(const ScratchLeaveWaitStep&) = delete;
    ScratchLeaveWaitStep& operator=(const ScratchLeaveWaitStep&) = delete;

    static void run();
};

// The program's way out of its database, in this order: its own connection (sqlca) closed, then
// the workstation leaves, and where it dropped the database the installation notes it gone
// (noteDatabaseGone: its profile still names it, and its next start says that it is gone). On
// SQLite only the first.
void leaveInventoryDatabase(PostgresScratchDatabase& workstation) noexcept;
