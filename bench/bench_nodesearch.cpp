// The node search over the whole address space with eight nodes in the simulated cabinet, which keeps
// the line's 4800-baud timing on its pseudo-terminal. The floor is the wire time of every byte the
// search must send and receive (17 out and 18 back per try, 10 bits a byte) for the tries the
// bisection needs on a clean line, where none of the fixed 200 ms waits occurs. Counters: floor_s,
// tries, tries_used (above tries only if a reply missed its window) and ratio (measured / floor).
#include "diag/kiv_find.h"
#include "diag/portmap.h"
#include "platform/kivwin/KivWire.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

#include <set>

namespace {

const std::set<std::uint32_t> kNodes
    = { 0x16000101, 0x17000202, 0x18000303, 0x19000404, 0x3a000505, 0x2a000606, 0x1a000707, 0x16000808 };

class OnePort : public PortMapping {
public:
    explicit OnePort(QString d)
        : device(std::move(d))
    {
    }
    QString DeviceFor(int port) const override { return port == 1 ? device : QString(); }
    QString device;
};

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_nodesearch";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives to the end of the process: destroying it at exit races Qt's own thread data.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Tries the bisection needs when every try is answered.
int requiredTries()
{
    NodeSearch s;
    s.tryRange = [](std::uint32_t low, std::uint32_t high) {
        auto it = kNodes.lower_bound(low);
        return it != kNodes.end() && *it <= high ? TryResult::Positive : TryResult::Negative;
    };
    s.find(0, 0xFFFFFFFF);
    return s.tries;
}

void BM_NodeSearchFullRange(benchmark::State& state)
{
    app();
    QStringList nodes;
    for (auto a : kNodes)
        nodes << QString::asprintf("%08x", a);
    CabsimProcess sim;
    if (!sim.Start({ "--nodes", nodes.join(','), "--baud", "4800" })) {
        state.SkipWithError("cabsim did not start");
        return;
    }
    SetPortMapping(std::make_unique<OnePort>(sim.path));
    const int tries = requiredTries();
    const double floorSeconds = tries
        * double(kivwin::wire::WireMicros(kivwin::wire::kPingSize + kivwin::wire::kPingReplySize)) / 1e6;
    double measured = 0;
    int found = 0, used = 0;
    for (auto _ : state) {
        char address[20];
        tolvexFindDlg dlg(nullptr, 1, address, int(sizeof address));
        QElapsedTimer t;
        t.start();
        dlg.StartSearch();
        measured = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(measured);
        found = dlg.nodesBox->count();
        used = dlg.Search().tries; // more than tries only when a reply missed its 200 ms window
    }
    SetPortMapping(nullptr);
    state.counters["nodes_found"] = found;
    state.counters["tries"] = tries;
    state.counters["tries_used"] = used;
    state.counters["floor_s"] = floorSeconds;
    state.counters["ratio"] = measured / floorSeconds;
}

BENCHMARK(BM_NodeSearchFullRange)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
