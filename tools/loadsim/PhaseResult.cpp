/*
 * Gathers the report lines of a phase's workstations into counters and per-operation latency
 * lists. It then turns them into rates, nearest-rank percentiles and a printed table. add can be
 * called once per workstation, because every field is summed or appended rather than replaced.
 * workstations and seconds are set outside add, and they feed perSecond and the ratio column.
 */
#include "tools/loadsim/PhaseResult.h"

#include <algorithm>
#include <cmath>

namespace loadsim {

bool PhaseResult::add(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        // The handshake lines a workstation prints while waiting for the coordinator also appear
        // in its output, and they carry no figures.
        if (f.isEmpty() || f[0] == u"ready" || f[0] == u"idle")
            continue;
        const QString& kind = f[0];
        if (kind == u"latency" && f.size() >= 2) {
            auto& list = latenciesUs[f[1].toStdString()];
            for (qsizetype i = 2; i < f.size(); ++i)
                list.push_back(f[i].toLongLong());
        } else if (kind == u"failed" && f.size() == 3) {
            failures[f[1].toStdString()] += f[2].toInt();
        } else if ((kind == u"acked" || kind == u"uncertain") && f.size() == 3) {
            (kind == u"acked" ? acked : uncertain)[f[1].toLongLong()] += f[2].toInt();
        } else if (f.size() == 2 && kind == u"logged") {
            logged += f[1].toInt();
        } else if (f.size() == 2 && kind == u"audited") {
            audited += f[1].toInt();
        } else if (f.size() == 2 && kind == u"reconnects") {
            reconnects += f[1].toInt();
        } else if (f.size() == 2 && kind == u"replayed") {
            replayed += f[1].toInt();
        } else if (f.size() == 2 && kind == u"offline-left") {
            offlineLeft += f[1].toInt();
        } else {
            // An unknown word or a wrong field count stops at once; lines before it in the same
            // report stay added.
            return false;
        }
    }
    return true;
}

double PhaseResult::perSecond(const std::string& op) const
{
    const auto it = latenciesUs.find(op);
    // Each recorded latency is one finished operation, so 600 retrieve latencies over a 60 s phase
    // give 10.0 per second. An unknown operation or a non-positive duration gives 0.
    return it == latenciesUs.end() || seconds <= 0 ? 0.0 : double(it->second.size()) / seconds;
}

double PhaseResult::percentileMs(const std::string& op, double share) const
{
    const auto it = latenciesUs.find(op);
    if (it == latenciesUs.end() || it->second.empty())
        return 0.0;
    // With 10 values, share 0.5 gives rank ceil(5) - 1 = 4, the fifth smallest; share 0 clamps to
    // rank 0 and share 1 gives rank 9.
    std::vector<qint64> v = it->second;
    // Nearest rank: the smallest value with at least that share of the values at or below it.
    const size_t rank
        = std::min(v.size() - 1, size_t(std::max(0.0, std::ceil(share * double(v.size())) - 1)));
    // nth_element reorders the copy, so the stored list keeps its order; only the element at rank
    // is sure to be in its sorted place.
    std::nth_element(v.begin(), v.begin() + qsizetype(rank), v.end());
    return double(v[rank]) / 1000.0;
}

QString formatPhase(const PhaseResult& phase, const PhaseResult* single)
{
    QString out = QStringLiteral("N = %1 (%2 s)\n").arg(phase.workstations).arg(phase.seconds);
    out += QStringLiteral("  %1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("operation"), -10)
               .arg(QStringLiteral("per s"), 9)
               .arg(QStringLiteral("/ N x one"), 10)
               .arg(QStringLiteral("p50 ms"), 9)
               .arg(QStringLiteral("p99 ms"), 9)
               .arg(QStringLiteral("failed"), 7);
    for (const char* op : { "register", "retrieve", "update", "log", "audit" }) {
        const double rate = phase.perSecond(op);
        QString ratio = QStringLiteral("-");
        // The ratio compares this phase's rate with N times the single workstation's rate. With N
        // = 4, one workstation at 10/s and the phase at 32/s, it prints 0.80. register gets no
        // rate or ratio, since it happens once per workstation at the start.
        if (single && single->perSecond(op) > 0 && std::string(op) != "register")
            ratio = QString::number(rate / (phase.workstations * single->perSecond(op)), 'f', 2);
        const auto failed = phase.failures.find(op);
        out += QStringLiteral("  %1 %2 %3 %4 %5 %6\n")
                   .arg(QString::fromLatin1(op), -10)
                   .arg(
                       std::string(op) == "register" ? QStringLiteral("-") : QString::number(rate, 'f', 1), 9)
                   .arg(ratio, 10)
                   .arg(QString::number(phase.percentileMs(op, 0.50), 'f', 2), 9)
                   .arg(QString::number(phase.percentileMs(op, 0.99), 'f', 2), 9)
                   .arg(failed == phase.failures.end() ? 0 : failed->second, 7);
    }
    if (phase.idleInTransaction >= 0)
        out += QStringLiteral("  idle in transaction between rounds: %1 of %2 sessions\n")
                   .arg(phase.idleInTransaction)
                   .arg(phase.workstations);
    if (phase.reconnects || phase.replayed)
        out += QStringLiteral("  reconnected %1 times, %2 entries replayed from offline files\n")
                   .arg(phase.reconnects)
                   .arg(phase.replayed);
    return out;
}

} // namespace loadsim
