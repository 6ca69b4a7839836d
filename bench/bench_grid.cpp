// The grid engine on 1,000,000 rows of (integer key, text name, decimal qty, date), each
// operation beside SQLite doing the same on an in-memory table holding the same rows:
//   Filter  Upper(name) = '<name>' and qty > 5     vs SELECT key ... WHERE upper(name) = ? AND qty > 5
//   Sort    name A, qty D                          vs SELECT key ... ORDER BY name, qty DESC
//   Find    key = <last key>                       vs SELECT rowid ... WHERE key = ? (no index)
// Counters: the engine's bytes for the rows against their raw value bytes (8 per integer,
// 8 per decimal as a scaled 64-bit integer, 4 per date, 2 per UTF-16 character of text).
// Run from the release build: build/<dir>/bench/bench_grid.
#include "platform/grid/DataGrid.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRows = 1000000;

struct Rows {
    std::vector<QString> names;
    std::vector<std::int64_t> cents;
    std::vector<QDate> dates;
    std::size_t rawBytes = 0;
    std::size_t utf8Bytes = 0;
};

const Rows& rows()
{
    // Built once on first call and shared by engine() and database(), so the grid and SQLite hold
    // identical rows; the fixed seed makes every run produce the same data.
    static const Rows r = [] {
        Rows out;
        std::uint64_t seed = 0x9E3779B97F4A7C15ull;
        // Xorshift step: each call mixes the 64-bit state with three shift-and-xor passes and
        // returns the new state.
        auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return seed;
        };
        out.names.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Name length is 6 to 14 characters, since next() % 9 gives 0..8.
            const int len = 6 + int(next() % 9);
            QString n(len, Qt::Uninitialized);
            for (int k = 0; k < len; ++k) {
                // c in 0..25 maps to 'a'..'z' and 26..51 to 'A'..'Z'; for example c = 30 gives 'A'
                // + 4 = 'E'.
                const int c = int(next() % 52);
                n[k] = QChar(c < 26 ? u'a' + c : u'A' + c - 26);
            }
            out.names.push_back(n);
            // Quantity kept as hundredths, 0..9999, which fromParts(…, 2) reads as 0.00..99.99.
            out.cents.push_back(std::int64_t(next() % 10000));
            out.dates.push_back(QDate(2020, 1, 1).addDays(qint64(next() % 2000)));
            // Raw size per row is key 8 + decimal 8 + date 4 + 2 per UTF-16 character; a
            // 10-character name adds 8 + 8 + 4 + 20 = 40 bytes, and 30 to utf8Bytes.
            out.rawBytes += 8 + 8 + 4 + std::size_t(len) * 2;
            out.utf8Bytes += 8 + 8 + 4 + std::size_t(len);
        }
        return out;
    }();
    return r;
}

grid::DataGrid& engine()
{
    // Loaded once and kept for the whole run; the benchmarks below change its filter and sort and
    // restore them afterwards.
    static std::unique_ptr<grid::DataGrid> g = [] {
        auto def = grid::Definition::parse(R"json({"name": "bench_rows", "objects": [
            {"type": "column", "name": "key", "coltype": "number"},
            {"type": "column", "name": "name", "coltype": "char(20)"},
            {"type": "column", "name": "qty", "coltype": "decimal(2)"},
            {"type": "column", "name": "d", "coltype": "date"}]})json");
        auto grid = std::make_unique<grid::DataGrid>();
        grid->setDefinition(def);
        const Rows& r = rows();
        // Rows go in between beginLoad and endLoad, with the expected count given up front; keys
        // run 1..kRows in load order.
        grid->beginLoad(kRows);
        std::vector<rt::Value> row(4);
        for (int i = 0; i < kRows; ++i) {
            row[0] = rt::Value::fromLongLong(i + 1);
            row[1] = rt::Value::fromString(r.names[std::size_t(i)]);
            row[2] = rt::Value::fromDecimal(*rt::Decimal::fromParts(r.cents[std::size_t(i)], 2));
            row[3] = rt::Value::fromDate(r.dates[std::size_t(i)]);
            // A refused row stops the run instead of leaving a grid with fewer rows than SQLite.
            if (!grid->appendLoadedRow(row))
                throw std::runtime_error("row refused");
        }
        grid->endLoad();
        return grid;
    }();
    return *g;
}

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(
            d, "CREATE TABLE t(key INTEGER, name TEXT, qty NUMERIC, d TEXT)", nullptr, nullptr, nullptr);
        // One transaction around all the inserts, so the million inserts commit together at the
        // end.
        sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(d, "INSERT INTO t VALUES(?, ?, ?, ?)", -1, &ins, nullptr);
        const Rows& r = rows();
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = r.names[std::size_t(i)].toUtf8();
            const QByteArray date = r.dates[std::size_t(i)].toString(Qt::ISODate).toUtf8();
            sqlite3_bind_int64(ins, 1, i + 1);
            sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            // SQLite gets qty as a double, cents / 100, e.g. 537 becomes 5.37, matching the grid's
            // decimal(2) value.
            sqlite3_bind_double(ins, 3, double(r.cents[std::size_t(i)]) / 100.0);
            sqlite3_bind_text(ins, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

QString filterName()
{
    // Taken from an existing row, so the filter's name is one the data actually holds;
    // upper-casing matches the Upper(name) side of both filters.
    return rows().names[kRows / 2].toUpper();
}

// Binds parameter 1 from text when text is not null, otherwise from number when it is non-zero;
// with the defaults nothing is bound. Returns column 0 of every result row.
std::vector<std::int64_t> sqliteKeys(const char* sql, const QByteArray& text = {}, std::int64_t number = 0)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(database(), sql, -1, &st, nullptr);
    if (!text.isNull())
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (number)
        sqlite3_bind_int64(st, 1, number);
    std::vector<std::int64_t> keys;
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return keys;
}

void BM_Grid_Filter(benchmark::State& state)
{
    grid::DataGrid& g = engine();
    const QString expr = QStringLiteral("Upper(name) = '") + filterName() + QStringLiteral("' and qty > 5");
    for (auto _ : state) {
        // Setting the expression inside the loop makes each timed pass include parsing it as well
        // as filtering.
        g.SetFilter(expr);
        g.Filter();
        benchmark::DoNotOptimize(g.RowCount());
    }
    state.counters["kept"] = g.RowCount();
    // Clearing the filter and sorting back by key leaves all rows in loaded order for the
    // benchmarks that follow.
    g.SetFilter(QString());
    g.Filter();
    g.SetSort(QStringLiteral("key A"));
    g.Sort();
}
BENCHMARK(BM_Grid_Filter)->Unit(benchmark::kMillisecond);

void BM_SQLite_Filter(benchmark::State& state)
{
    database();
    const QByteArray name = filterName().toUtf8();
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto keys = sqliteKeys("SELECT key FROM t WHERE upper(name) = ? AND qty > 5", name);
        kept = keys.size();
        benchmark::DoNotOptimize(keys.data());
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_SQLite_Filter)->Unit(benchmark::kMillisecond);

void BM_Grid_Sort(benchmark::State& state)
{
    grid::DataGrid& g = engine();
    for (auto _ : state) {
        // Untimed reset to key order, so every timed Sort starts from the same unsorted rows
        // rather than from the previous pass's result.
        state.PauseTiming();
        g.SetSort(QStringLiteral("key A")); // back to the loaded order
        g.Sort();
        g.SetSort(QStringLiteral("name A, qty D"));
        state.ResumeTiming();
        g.Sort();
        // Reading the first row's storage position keeps the sort's result in use.
        benchmark::DoNotOptimize(g.storageRow(1, grid::Buffer::Primary));
    }
    g.SetSort(QStringLiteral("key A"));
    g.Sort();
}
BENCHMARK(BM_Grid_Sort)->Unit(benchmark::kMillisecond);

void BM_SQLite_Sort(benchmark::State& state)
{
    database();
    for (auto _ : state) {
        const auto keys = sqliteKeys("SELECT key FROM t ORDER BY name ASC, qty DESC");
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_SQLite_Sort)->Unit(benchmark::kMillisecond);

void BM_Grid_FindLast(benchmark::State& state)
{
    grid::DataGrid& g = engine();
    // The key of the last loaded row, so Find has to scan the whole range 1..RowCount before it
    // matches.
    const QString expr = QStringLiteral("key = %1").arg(kRows);
    int found = 0;
    for (auto _ : state) {
        found = g.Find(expr, 1, g.RowCount());
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_Grid_FindLast)->Unit(benchmark::kMillisecond);

void BM_SQLite_FindLast(benchmark::State& state)
{
    database();
    for (auto _ : state) {
        // Passing {} for text leaves it null, so kRows is bound as the number; without an index
        // SQLite scans the whole table.
        const auto keys = sqliteKeys("SELECT rowid FROM t WHERE key = ?", {}, kRows);
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_SQLite_FindLast)->Unit(benchmark::kMillisecond);

void BM_Grid_Memory(benchmark::State& state)
{
    grid::DataGrid& g = engine();
    for (auto _ : state)
        benchmark::DoNotOptimize(g.storageBytes());
    const double bytes = double(g.storageBytes());
    state.counters["engine_bytes"] = bytes;
    state.counters["raw_bytes"] = double(rows().rawBytes);
    // Ratios above 1 mean the engine uses more than the raw value bytes, measured against both
    // UTF-16 and UTF-8 text sizes.
    state.counters["ratio_to_raw"] = bytes / double(rows().rawBytes);
    state.counters["ratio_to_utf8_raw"] = bytes / double(rows().utf8Bytes);
}
BENCHMARK(BM_Grid_Memory)->Iterations(1);

} // namespace
