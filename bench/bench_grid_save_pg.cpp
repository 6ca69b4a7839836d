// A grid's save to PostgreSQL as a sheet makes it: one row changed, Update(false), the COMMIT, then
// resetUpdate; beside the plain libpq program doing the same work (BEGIN, the UPDATE that finds the
// row by its key and its values as read, COMMIT). Each iteration saves once on either side, in
// turns, so that both meet the same machine load. Counters give microseconds per save, wall and the
// measuring thread's CPU (the server's work is in its own process), and the ratios.
//
// Needs a server: run it through the throwaway cluster script, which exports its settings,
//   bash scripts/pg-cluster.sh run build/release/bench/bench_grid_save_pg
#include "bench/pg_fixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/sql/Transaction.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <ctime>
#include <libpq-fe.h>
#include <vector>

namespace {

using bench_pg::connectRaw;

constexpr int kRows = 100;

void check(PGresult* r, PGconn* conn, const char* what)
{
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        qFatal("%s: %s", what, PQerrorMessage(conn));
    PQclear(r);
}

// Rows 1..kRows for the grid, kRows+1..2*kRows for the plain program.
void makeTable(PGconn* conn)
{
    check(
        PQexec(conn,
            "DROP TABLE IF EXISTS bench_save; CREATE TABLE bench_save (id BIGINT PRIMARY KEY, "
            "name VARCHAR(40) NOT NULL, qty NUMERIC(10,2)); INSERT INTO bench_save SELECT i, 'supply ' || i, "
            "i + 0.25 FROM generate_series(1, 200) AS i"),
        conn, "table");
}

void addDefinition()
{
    static const bool added = [] {
        grid::DefinitionRegistry::add(grid::Definition::parse(R"json({"name": "bench_save_pg",
            "table": {"retrieve": "SELECT id, name, qty FROM bench_save WHERE id <= 100 ORDER BY id",
                      "update": "bench_save"},
            "objects": [
                {"type": "column", "name": "id", "coltype": "number", "key": true, "update": true},
                {"type": "column", "name": "name", "coltype": "char(40)", "update": true},
                {"type": "column", "name": "qty", "coltype": "decimal(2)", "update": true}]})json"));
        return true;
    }();
    (void)added;
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Pass {
    double wall = 0;
    double cpu = 0;
};

void BM_SavePgGridVsRaw(benchmark::State& state)
{
    if (!bench_pg::haveServer()) {
        state.SkipWithError("no server: run through scripts/pg-cluster.sh run");
        return;
    }
    bench_pg::ensureApplication();
    PGconn* conn = connectRaw();
    makeTable(conn);
    addDefinition();
    sql::Transaction t;
    bench_pg::configure(t);
    grid::DataGrid g;
    g.setDataObject(QStringLiteral("bench_save_pg"));
    g.SetTransObject(&t);
    if (g.Retrieve() != kRows)
        qFatal("retrieve failed");
    std::vector<QByteArray> rawNames;
    for (int i = 1; i <= kRows; ++i)
        rawNames.push_back("supply " + QByteArray::number(kRows + i));

    Pass grid, raw;
    qint64 n = 0;
    for (auto _ : state) {
        const int row = int(n % kRows) + 1;
        const QString name = QStringLiteral("saved %1").arg(++n);
        g.SetItem(row, u"name", rt::Value::fromString(name));
        QElapsedTimer clock;
        double cpu = threadCpuSeconds();
        clock.start();
        if (g.Update(false) != 1 || !t.commit())
            qFatal("grid save: %s", qPrintable(t.SQLErrText));
        g.resetUpdate();
        grid.wall += double(clock.nsecsElapsed()) / 1e9;
        grid.cpu += threadCpuSeconds() - cpu;

        const QByteArray id = QByteArray::number(kRows + row);
        const QByteArray qty = QByteArray::number(kRows + row) + ".25";
        const QByteArray newName = name.toUtf8();
        QByteArray& oldName = rawNames[std::size_t(row - 1)];
        const char* values[] = { newName.constData(), id.constData(), oldName.constData(), qty.constData() };
        cpu = threadCpuSeconds();
        clock.restart();
        check(PQexec(conn, "BEGIN"), conn, "begin");
        PGresult* updated
            = PQexecParams(conn, "UPDATE bench_save SET name = $1 WHERE id = $2 AND name = $3 AND qty = $4",
                4, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(updated) != PGRES_COMMAND_OK || qstrcmp(PQcmdTuples(updated), "1") != 0)
            qFatal("raw update: %s", PQerrorMessage(conn));
        PQclear(updated);
        check(PQexec(conn, "COMMIT"), conn, "commit");
        raw.wall += double(clock.nsecsElapsed()) / 1e9;
        raw.cpu += threadCpuSeconds() - cpu;
        oldName = newName;
    }
    const double it = double(state.iterations());
    auto us = [&](double seconds) { return seconds * 1e6 / it; };
    state.counters["grid_us"] = us(grid.wall);
    state.counters["grid_cpu_us"] = us(grid.cpu);
    state.counters["raw_us"] = us(raw.wall);
    state.counters["raw_cpu_us"] = us(raw.cpu);
    state.counters["wall_ratio"] = grid.wall / raw.wall;
    state.counters["cpu_ratio"] = grid.cpu / raw.cpu;
    PQfinish(conn);
}
BENCHMARK(BM_SavePgGridVsRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
