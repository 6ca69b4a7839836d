// Retrieve of 1,000,000 rows (integer key, text, decimal text, date-time text) from an SQLite
// file into the grid, beside a raw sqlite3_step loop reading the same columns of the same file.
// Counters of the grid run: the engine's bytes after the retrieval against the rows' raw value
// bytes (8 per integer, 8 per decimal as a scaled 64-bit integer, 8 per date-time, 2 per UTF-16
// character of text) and against their UTF-8 bytes.
// Run from the release build: build/<dir>/bench/bench_grid_retrieve.
#include "bench/sqlite_fixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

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

const File& file()
{
    static File* f = [] {
        auto* out = new File;
        out->path = out->dir.filePath(QStringLiteral("retrieve.db"));
        bench_sqlite::writeBenchTable(out->path, kRows, ".25", [out](const QByteArray& name) {
            out->rawBytes += 8 + std::size_t(name.size()) * 2 + 8 + 8;
            out->utf8Bytes += 8 + std::size_t(name.size()) + 8 + 8;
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

// The same grid retrieving again (a refresh), or a new grid each time (the first retrieval).
void BM_RetrieveGrid(benchmark::State& state)
{
    const bool fresh = state.range(0) == 1;
    ensureApplication();
    auto def = grid::Definition::parse(R"json({"name": "bench_retrieve",
        "table": {"retrieve": "SELECT id, name, qty, created FROM bench"},
        "objects": [
            {"type": "column", "name": "id", "coltype": "number"},
            {"type": "column", "name": "name", "coltype": "char(40)"},
            {"type": "column", "name": "qty", "coltype": "decimal(2)"},
            {"type": "column", "name": "created", "coltype": "datetime"}]})json");
    grid::DefinitionRegistry::add(def);
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = file().path;
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
    auto g = std::make_unique<grid::DataGrid>();
    for (auto _ : state) {
        if (fresh || !g->definition()) {
            state.PauseTiming();
            g = std::make_unique<grid::DataGrid>();
            g->setDataObject(QStringLiteral("bench_retrieve"));
            g->SetTransObject(&t);
            state.ResumeTiming();
        }
        const long n = g->Retrieve();
        if (n != kRows)
            state.SkipWithError("retrieve failed");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    const double bytes = double(g->storageBytes());
    state.counters["engine_bytes"] = bytes;
    state.counters["raw_bytes"] = double(file().rawBytes);
    state.counters["ratio_to_raw"] = bytes / double(file().rawBytes);
    state.counters["ratio_to_utf8_raw"] = bytes / double(file().utf8Bytes);
}
BENCHMARK(BM_RetrieveGrid)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
