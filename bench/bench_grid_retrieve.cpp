// Retrieve of 1,000,000 rows (integer key, text, decimal text, date-time text) from an SQLite
// file into the grid, beside a raw sqlite3_step loop reading the same columns of the same file.
// Counters of the grid run: the engine's bytes after the retrieval against the rows' raw value
// bytes (8 per integer, 8 per decimal as a scaled 64-bit integer, 8 per date-time, 2 per UTF-16
// character of text) and against their UTF-8 bytes.
// BM_RetrieveGridVsRaw runs one raw pass and one grid pass in every iteration, so that both see
// the same machine load, and reports the ratio of their summed times (ratio_to_raw_loop), wall
// and CPU (cpu_ratio_to_raw_loop). grid_sys_ms and grid_faults (minor page faults) per retrieve
// show what new memory costs the grid: a first retrieval into a new grid fills memory the
// process has not touched yet, and on a virtual machine each small-page fault costs microseconds.
// Run from the release build: build/<dir>/bench/bench_grid_retrieve.
#include "bench/sqlite_fixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RetrieveObserver.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kRows = 1000000;

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_grid_retrieve";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

struct File {
    QTemporaryDir dir;
    QString path;
    std::size_t rawBytes = 0;
    std::size_t utf8Bytes = 0;
};

// Written once for every benchmark of the run; its folder goes at the program's end.
const File& file()
{
    static const std::unique_ptr<File> f = [] {
        auto out = std::make_unique<File>();
        out->path = out->dir.filePath(QStringLiteral("retrieve.db"));
        File* written = out.get();
        bench_sqlite::writeBenchTable(out->path, kRows, ".25", [written](const QByteArray& name) {
            written->rawBytes += 8 + std::size_t(name.size()) * 2 + 8 + 8;
            written->utf8Bytes += 8 + std::size_t(name.size()) + 8 + 8;
        });
        return out;
    }();
    return *f;
}

void BM_RetrieveRaw(benchmark::State& state)
{
    bench_sqlite::fetchRaw(state, file().path, kRows);
}
BENCHMARK(BM_RetrieveRaw)->Unit(benchmark::kMillisecond);

// CPU seconds of this thread (the retrieval runs on it alone).
double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Kernel CPU seconds and minor page faults of this thread so far.
struct KernelShare {
    double sys = 0;
    double faults = 0;
};
KernelShare kernelShare()
{
    rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return { double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6, double(u.ru_minflt) };
}

std::shared_ptr<const grid::Definition> benchDefinition()
{
    static auto def = [] {
        auto d = grid::Definition::parse(R"json({"name": "bench_retrieve",
            "table": {"retrieve": "SELECT id, name, qty, created FROM bench"},
            "objects": [
                {"type": "column", "name": "id", "coltype": "number"},
                {"type": "column", "name": "name", "coltype": "char(40)"},
                {"type": "column", "name": "qty", "coltype": "decimal(2)"},
                {"type": "column", "name": "created", "coltype": "datetime"}]})json");
        grid::DefinitionRegistry::add(d);
        return d;
    }();
    return def;
}

void BM_RetrieveGridVsRaw(benchmark::State& state)
{
    ensureApplication();
    benchDefinition();
    sqlite3* db = bench_sqlite::openRaw(file().path);
    sqlite3_stmt* st = nullptr;
    bench_sqlite::check(sqlite3_prepare_v2(db, bench_sqlite::kFetch, -1, &st, nullptr), db);
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = file().path;
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
    // fresh:0 retrieves into the same grid again (a refresh), fresh:1 into a new grid each time.
    const bool fresh = state.range(0) == 1;
    auto g = std::make_unique<grid::DataGrid>();
    g->setDataObject(QStringLiteral("bench_retrieve"));
    g->SetTransObject(&t);
    if (g->Retrieve() != kRows)
        state.SkipWithError("retrieve failed");
    double rawSeconds = 0, gridSeconds = 0, rawCpu = 0, gridCpu = 0, gridSys = 0, gridFaults = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        double cpu0 = cpuSeconds();
        clock.start();
        benchmark::DoNotOptimize(bench_sqlite::rawPass(st));
        const qint64 raw = clock.nsecsElapsed();
        rawCpu += cpuSeconds() - cpu0;
        if (fresh) {
            g = std::make_unique<grid::DataGrid>();
            g->setDataObject(QStringLiteral("bench_retrieve"));
            g->SetTransObject(&t);
        }
        const KernelShare k0 = kernelShare();
        cpu0 = cpuSeconds();
        clock.restart();
        const long n = g->Retrieve();
        const qint64 grid = clock.nsecsElapsed();
        gridCpu += cpuSeconds() - cpu0;
        const KernelShare k1 = kernelShare();
        gridSys += k1.sys - k0.sys;
        gridFaults += k1.faults - k0.faults;
        if (n != kRows) {
            state.SkipWithError("retrieve failed");
            break;
        }
        rawSeconds += double(raw) / 1e9;
        gridSeconds += double(grid) / 1e9;
        state.SetIterationTime(double(grid) / 1e9);
    }
    state.counters["raw_ms"] = rawSeconds * 1e3 / double(state.iterations());
    state.counters["grid_ms"] = gridSeconds * 1e3 / double(state.iterations());
    state.counters["raw_cpu_ms"] = rawCpu * 1e3 / double(state.iterations());
    state.counters["grid_cpu_ms"] = gridCpu * 1e3 / double(state.iterations());
    state.counters["grid_sys_ms"] = gridSys * 1e3 / double(state.iterations());
    state.counters["grid_faults"] = gridFaults / double(state.iterations());
    state.counters["ratio_to_raw_loop"] = gridSeconds / rawSeconds;
    state.counters["cpu_ratio_to_raw_loop"] = gridCpu / rawCpu;
    sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_RetrieveGridVsRaw)
    ->ArgName("fresh")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A watcher that only counts the steps it is told of (the grid control also runs the event loop).
struct StepCounter : grid::RetrieveObserver {
    long steps = 0;
    void rowsRetrieved(long) override { ++steps; }
};

// The same grid retrieving again (a refresh), or a new grid each time (the first retrieval);
// with stepped:1 a watcher makes the grid read in steps with its default step settings.
void BM_RetrieveGrid(benchmark::State& state)
{
    const bool fresh = state.range(0) == 1;
    const bool stepped = state.range(1) == 1;
    StepCounter counter;
    ensureApplication();
    benchDefinition();
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = file().path;
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
    auto newGrid = [&] {
        auto made = std::make_unique<grid::DataGrid>();
        made->setDataObject(QStringLiteral("bench_retrieve"));
        made->SetTransObject(&t);
        if (stepped)
            made->setRetrieveObserver(&counter);
        return made;
    };
    auto g = newGrid();
    // The first retrieval, outside the timing: the timed ones are refreshes.
    if (!fresh && g->Retrieve() != kRows)
        state.SkipWithError("retrieve failed");
    counter.steps = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            g = newGrid();
            state.ResumeTiming();
        }
        const long n = g->Retrieve();
        if (n != kRows) {
            state.SkipWithError("retrieve failed");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    const double bytes = double(g->storageBytes());
    state.counters["engine_bytes"] = bytes;
    state.counters["raw_bytes"] = double(file().rawBytes);
    state.counters["ratio_to_raw"] = bytes / double(file().rawBytes);
    state.counters["ratio_to_utf8_raw"] = bytes / double(file().utf8Bytes);
    if (stepped)
        state.counters["steps_per_retrieve"] = double(counter.steps) / double(state.iterations());
}
BENCHMARK(BM_RetrieveGrid)
    ->ArgNames({ "fresh", "stepped" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Unit(benchmark::kMillisecond);

} // namespace
