#pragma once
// What the workstations of one phase did, gathered from their report lines (see Workstation),
// and the figures the load test prints: throughput per operation, its ratio to N times one
// workstation's, and the latency percentiles. Pure: no database, no processes.

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace loadsim {

struct PhaseResult {
    int workstations = 0;
    int seconds = 0;
    std::map<std::string, std::vector<qint64>> latenciesUs; // per operation
    std::map<std::string, int> failures;
    std::map<qint64, int> acked; // item key -> saves acknowledged by a COMMIT
    std::map<qint64, int> uncertain; // item key -> saves whose COMMIT got no answer
    int logged = 0, audited = 0, reconnects = 0, replayed = 0, offlineLeft = 0;
    // Sessions of the run's database that the server counted "idle in transaction" while every
    // workstation was between rounds (-1: not counted).
    int idleInTransaction = -1;

    // Adds one workstation's report; false on a line it does not know.
    bool add(const QStringList& lines);

    double perSecond(const std::string& op) const;
    // The value below which the given share (0..1) of the latencies lie, in milliseconds.
    double percentileMs(const std::string& op, double share) const;
};

// The table of one phase; single is the one-workstation phase (null: no ratio column).
QString formatPhase(const PhaseResult& phase, const PhaseResult* single);

} // namespace loadsim
