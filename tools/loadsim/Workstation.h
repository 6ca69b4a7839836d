#pragma once
// One simulated workstation, run as its own process: it logs in the way the services do (a
// registration of its node and application, f_log entries that take their keys from the
// sequence) and retrieves the item grid, then, until its time is up, changes a few of its own
// rows and saves them, logs an entry and an audit trail of the functions it used, and retrieves
// the grid again.
//
// Every entry and every saved change carries the workstation's tag, so the coordinator can find
// each in the database afterwards. A step that fails (the server went away) is followed by the
// connection check, which reconnects; entries that could not be stored went to the workstation's
// offline file, which is replayed once the connection is back and again before the end.
//
// What it did goes to standard output as lines the coordinator reads (Report). It says "ready"
// after logging in and waits for "go"; after its rounds it says "idle" and waits for "end", so
// that the coordinator can count what the server holds open for workstations between rounds.

#include <QString>
#include <QStringList>

namespace loadsim {

struct WorkstationPlan {
    QString tag; // unique in the run, e.g. "n10w3"
    int index = 0; // 0..count-1: the workstation owns the items whose key % count == index
    int count = 1;
    int seconds = 10;
    int changes = 3; // rows changed per round
    QString database;
};

// Runs one workstation; answers the process's exit code. Waits for "go" on standard input
// after logging in, so that all workstations of a phase start their rounds together.
int runWorkstation(const WorkstationPlan& plan);

// The definition of the item grid and the table it reads.
QString itemGridJson();

} // namespace loadsim
