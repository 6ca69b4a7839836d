// Retrieve of 1,000,000 rows (integer key, text, decimal, timestamp) from PostgreSQL into the
// grid, beside raw libpq loops over the same query, each iteration running every pass once so
// that all see the same machine load:
//   raw single-row mode (PQsetSingleRowMode): time to its first 100 rows and to its last row;
//   raw whole result (PQexec, then every row);
//   raw server-side cursor (DECLARE, then FETCH in the blocks the layer asks for, each sent
//   before the block before it is read);
//   the grid, told of every 100 rows (a watcher): time to the first 100 rows in the grid and to
//   the end of the retrieval.
// Every pass touches every value. Counters give milliseconds per pass, wall and the client's CPU
// (the server's work is in its own process), the ratios asked of the grid, and its memory: the
// engine's bytes and the process's peak growth during the retrieval against the rows' raw value
// bytes (8 per integer, decimal and timestamp, 2 per UTF-16 character of text).
// BM_SmallRetrieve compares the whole-result path with the streamed one for a few rows.
//
// Needs a server: run it through the throwaway cluster script, which exports its settings,
//   bash scripts/pg-cluster.sh run build/release/bench/bench_grid_retrieve_pg
#include "bench/pg_fixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RetrieveObserver.h"
#include "platform/sql/PostgresBackend_p.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <memory>

namespace {

using bench_pg::configure;
using bench_pg::connectRaw;
using bench_pg::ensureApplication;
using bench_pg::haveServer;

constexpr int kRows = 1000000;
constexpr const char* kFetch = "SELECT id, name, qty, created FROM bench_pg ORDER BY id";

void exec(PGconn* conn, const char* text)
{
    PGresult* r = PQexec(conn, text);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        qFatal("%s: %s", text, PQerrorMessage(conn));
    PQclear(r);
}

// The table, filled once per cluster; answers the rows' raw value bytes.
double rawBytes()
{
    static const double bytes = [] {
        PGconn* conn = connectRaw();
        exec(conn,
            "CREATE TABLE IF NOT EXISTS bench_pg (id BIGINT PRIMARY KEY, name VARCHAR(40), "
            "qty NUMERIC(10,2), created TIMESTAMP(0))");
        PGresult* r = PQexec(conn, "SELECT COUNT(*) FROM bench_pg");
        const bool empty = std::atoll(PQgetvalue(r, 0, 0)) == 0;
        PQclear(r);
        if (empty) {
            exec(conn,
                "INSERT INTO bench_pg SELECT i, 'supply ' || i, (i % 1000) + 0.25, "
                "TIMESTAMP '2026-12-13 14:00:00' FROM generate_series(0, 999999) AS i");
            exec(conn, "VACUUM ANALYZE bench_pg");
        }
        r = PQexec(conn, "SELECT SUM(LENGTH(name)) FROM bench_pg");
        const double chars = std::atof(PQgetvalue(r, 0, 0));
        PQclear(r);
        PQfinish(conn);
        return chars * 2 + double(kRows) * 24;
    }();
    return bytes;
}

qint64 touch(const PGresult* r, int row)
{
    qint64 sum = std::strtoll(PQgetvalue(r, row, 0), nullptr, 10);
    for (int c = 1; c < 4; ++c)
        sum += PQgetlength(r, row, c) + PQgetvalue(r, row, c)[0];
    return sum;
}

double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The process's peak resident memory in bytes since the last reset.
std::size_t peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return std::size_t(line.mid(6).trimmed().split(' ').value(0).toULongLong()) * 1024;
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Pass {
    double first = 0; // seconds to the first 100 rows
    double whole = 0; // seconds to the end
    double cpu = 0; // client CPU seconds
};

Pass rawSingleRow(PGconn* conn)
{
    Pass p;
    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    clock.start();
    if (!PQsendQuery(conn, kFetch) || !PQsetSingleRowMode(conn))
        qFatal("single-row mode: %s", PQerrorMessage(conn));
    qint64 rows = 0, sum = 0;
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            sum += touch(r, 0);
            if (++rows == 100)
                p.first = double(clock.nsecsElapsed()) / 1e9;
        }
        PQclear(r);
    }
    p.whole = double(clock.nsecsElapsed()) / 1e9;
    p.cpu = cpuSeconds() - cpu0;
    benchmark::DoNotOptimize(sum);
    if (rows != kRows)
        qFatal("raw loop read %lld rows", rows);
    return p;
}

Pass rawWhole(PGconn* conn)
{
    Pass p;
    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    clock.start();
    PGresult* r = PQexec(conn, kFetch);
    qint64 sum = 0;
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i)
        sum += touch(r, i);
    PQclear(r);
    p.whole = double(clock.nsecsElapsed()) / 1e9;
    p.cpu = cpuSeconds() - cpu0;
    benchmark::DoNotOptimize(sum);
    if (rows != kRows)
        qFatal("whole result held %d rows", rows);
    return p;
}

// The same rows through a server-side cursor with libpq alone, in blocks as the layer asks for
// them, each next block asked for before the one that arrived is read: what the cursor itself
// costs, without the grid.
Pass rawCursor(PGconn* conn)
{
    Pass p;
    QElapsedTimer clock;
    const double cpu0 = cpuSeconds();
    clock.start();
    exec(conn, "BEGIN");
    exec(conn, (QByteArray("DECLARE raw_c NO SCROLL CURSOR FOR ") + kFetch).constData());
    qint64 rows = 0, sum = 0;
    int block = sql::PostgresBackend::kFirstBlock;
    auto send = [&] {
        const QByteArray text = "FETCH FORWARD " + QByteArray::number(block) + " FROM raw_c";
        PQsendQuery(conn, text.constData());
    };
    send();
    for (;;) {
        PGresult* r = PQgetResult(conn);
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
        const int n = PQntuples(r);
        const bool last = n < block;
        block = std::min(block * 10, sql::PostgresBackend::kLargestBlock);
        if (!last)
            send();
        for (int i = 0; i < n; ++i) {
            sum += touch(r, i);
            if (++rows == 100)
                p.first = double(clock.nsecsElapsed()) / 1e9;
        }
        PQclear(r);
        if (last)
            break;
    }
    exec(conn, "COMMIT");
    p.whole = double(clock.nsecsElapsed()) / 1e9;
    p.cpu = cpuSeconds() - cpu0;
    benchmark::DoNotOptimize(sum);
    if (rows != kRows)
        qFatal("cursor loop read %lld rows", rows);
    return p;
}

// Notes when the first rows are in the grid.
struct FirstRows : grid::RetrieveObserver {
    QElapsedTimer* clock = nullptr;
    double first = 0;
    void rowsRetrieved(long) override
    {
        if (first == 0)
            first = double(clock->nsecsElapsed()) / 1e9;
    }
};

std::shared_ptr<const grid::Definition> benchDefinition()
{
    static auto def = [] {
        auto d = grid::Definition::parse(R"json({"name": "bench_retrieve_pg",
            "table": {"retrieve": "SELECT id, name, qty, created FROM bench_pg ORDER BY id"},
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

void BM_RetrievePgGridVsRaw(benchmark::State& state)
{
    if (!haveServer()) {
        state.SkipWithError("no server: run through scripts/pg-cluster.sh run");
        return;
    }
    ensureApplication();
    benchDefinition();
    const double raw = rawBytes();
    PGconn* conn = connectRaw();
    sql::Transaction t;
    configure(t);
    Pass single, whole, cursor, gridPass;
    double engineBytes = 0, peakGrowth = 0;
    for (auto _ : state) {
        const Pass s = rawSingleRow(conn);
        const Pass w = rawWhole(conn);
        const Pass c = rawCursor(conn);

        // A new grid each time, as a window opening; the previous one goes first.
        auto g = std::make_unique<grid::DataGrid>();
        g->setDataObject(QStringLiteral("bench_retrieve_pg"));
        g->SetTransObject(&t);
        FirstRows watcher;
        g->setRetrieveObserver(&watcher);
        g->setRetrieveStep(100, 0);
        QElapsedTimer clock;
        watcher.clock = &clock;
        resetPeak();
        const std::size_t before = peakResident();
        const double cpu0 = cpuSeconds();
        clock.start();
        const long n = g->Retrieve();
        const double gridWhole = double(clock.nsecsElapsed()) / 1e9;
        const double gridCpu = cpuSeconds() - cpu0;
        peakGrowth = double(peakResident() - before);
        if (n != kRows) {
            state.SkipWithError("retrieve failed");
            break;
        }
        engineBytes = double(g->storageBytes());
        // The retrieve's transaction ends here: a COMMIT that fails is no pass to time.
        if (!t.commit()) {
            state.SkipWithError("commit failed");
            break;
        }
        single.first += s.first;
        single.whole += s.whole;
        single.cpu += s.cpu;
        whole.whole += w.whole;
        whole.cpu += w.cpu;
        cursor.whole += c.whole;
        cursor.cpu += c.cpu;
        gridPass.first += watcher.first;
        gridPass.whole += gridWhole;
        gridPass.cpu += gridCpu;
        state.SetIterationTime(gridWhole);
    }
    const double it = double(state.iterations());
    auto ms = [&](double seconds) { return seconds * 1e3 / it; };
    state.counters["raw1_first100_ms"] = ms(single.first);
    state.counters["raw1_ms"] = ms(single.whole);
    state.counters["raw1_cpu_ms"] = ms(single.cpu);
    state.counters["rawall_ms"] = ms(whole.whole);
    state.counters["rawall_cpu_ms"] = ms(whole.cpu);
    state.counters["rawcursor_ms"] = ms(cursor.whole);
    state.counters["rawcursor_cpu_ms"] = ms(cursor.cpu);
    state.counters["grid_first100_ms"] = ms(gridPass.first);
    state.counters["grid_ms"] = ms(gridPass.whole);
    state.counters["grid_cpu_ms"] = ms(gridPass.cpu);
    state.counters["first100_ratio"] = gridPass.first / single.first;
    state.counters["whole_ratio_single"] = gridPass.whole / single.whole;
    state.counters["whole_ratio_exec"] = gridPass.whole / whole.whole;
    state.counters["engine_to_raw"] = engineBytes / raw;
    state.counters["peak_to_raw"] = peakGrowth / raw;
    PQfinish(conn);
}
BENCHMARK(BM_RetrievePgGridVsRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A few rows through the transaction, read whole (one statement) or streamed (a cursor).
void BM_SmallRetrieve(benchmark::State& state)
{
    if (!haveServer()) {
        state.SkipWithError("no server: run through scripts/pg-cluster.sh run");
        return;
    }
    ensureApplication();
    rawBytes();
    sql::Transaction t;
    configure(t);
    const auto fetch = state.range(1) == 1 ? sql::Transaction::Fetch::Blocks : sql::Transaction::Fetch::Whole;
    const QString text
        = QStringLiteral("SELECT id, name, qty, created FROM bench_pg WHERE id < %1 ORDER BY id")
              .arg(state.range(0));
    for (auto _ : state) {
        auto rows = t.retrieve(text, {}, fetch);
        qint64 n = 0;
        while (rows && rows->next())
            n += rows->toInt64(0);
        benchmark::DoNotOptimize(n);
        rows.reset();
        if (!t.commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
}
BENCHMARK(BM_SmallRetrieve)
    ->ArgNames({ "rows", "blocks" })
    ->Args({ 10, 0 })
    ->Args({ 10, 1 })
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Unit(benchmark::kMicrosecond);

} // namespace
