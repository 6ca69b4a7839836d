// Retrieve of 1,000,000 rows (integer key, text, decimal text, date-time text) from an SQLite
// file into the grid, beside a raw sqlite3_step loop reading the same columns of the same file.
// Counters of the grid run: the engine's bytes after the retrieval against the rows' raw value
// bytes (8 per integer, 8 per decimal as a scaled 64-bit integer, 8 per date-time, 2 per UTF-16
// character of text) and against their UTF-8 bytes.
// Run from the release build: build/<dir>/bench/bench_grid_retrieve.
#include "platform/grid/DataGrid.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kRows = 1000000;
const char* const kFetch = "SELECT id, name, qty, created FROM bench";

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_grid_retrieve";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr), db);
    return db;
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
        sqlite3* db = openRaw(out->path);
        check(sqlite3_exec(db,
                  "CREATE TABLE bench (id INTEGER PRIMARY KEY, name TEXT, qty DECIMAL_TEXT, created DATETIME_TEXT);"
                  "BEGIN;",
                  nullptr, nullptr, nullptr),
            db);
        sqlite3_stmt* ins = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO bench VALUES (?, ?, ?, ?)", -1, &ins, nullptr), db);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = "supply " + QByteArray::number(i);
            const QByteArray qty = QByteArray::number(i % 1000) + ".25";
            sqlite3_bind_int64(ins, 1, i);
            sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, qty.constData(), int(qty.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, "2026-12-13 14:00:00", -1, SQLITE_STATIC);
            check(sqlite3_step(ins), db);
            sqlite3_reset(ins);
            out->rawBytes += 8 + std::size_t(name.size()) * 2 + 8 + 8;
            out->utf8Bytes += 8 + std::size_t(name.size()) + 8 + 8;
        }
        sqlite3_finalize(ins);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        return out;
    }();
    return *f;
}

void BM_RetrieveRaw(benchmark::State& state)
{
    sqlite3* db = openRaw(file().path);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kFetch, -1, &st, nullptr), db);
    for (auto _ : state) {
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0);
            for (int c = 1; c < 4; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                sum += sqlite3_column_bytes(st, c) + (text ? text[0] : 0);
            }
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_finalize(st);
    sqlite3_close(db);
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
