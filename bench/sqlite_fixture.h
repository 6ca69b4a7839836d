#pragma once
// The raw SQLite side of the benchmarks that set the database layer against plain sqlite3 calls:
// opening a file with the settings the layer gives its connections, filling the four-column table
// "bench" (integer key, text, decimal text, date-time text) and the sqlite3_step loop that reads it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench_sqlite {

inline constexpr const char* kFetch = "SELECT id, name, qty, created FROM bench";

inline void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

inline sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
        db);
    // The same settings the layer gives its connections; no mutex, for the leanest loop.
    sqlite3_busy_timeout(db, 10000);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr),
        db);
    return db;
}

// Creates the table "bench" in a new file and writes rows rows in one transaction: key i, name
// "supply <i>", qty "<i % 1000><qtyFraction>", one fixed date-time. onRow(name) sees the name of each row.
template <typename OnRow>
void writeBenchTable(const QString& path, int rows, const char* qtyFraction, OnRow&& onRow)
{
    sqlite3* db = openRaw(path);
    check(sqlite3_exec(db,
              "CREATE TABLE bench (id INTEGER PRIMARY KEY, name TEXT, qty DECIMAL_TEXT, "
              "created DATETIME_TEXT); BEGIN;",
              nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO bench VALUES (?, ?, ?, ?)", -1, &ins, nullptr), db);
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = "supply " + QByteArray::number(i);
        const QByteArray qty = QByteArray::number(i % 1000) + qtyFraction;
        sqlite3_bind_int64(ins, 1, i);
        sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, qty.constData(), int(qty.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, "2026-12-13 14:00:00", -1, SQLITE_STATIC);
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
        onRow(name);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// One pass of the raw loop over every row of the prepared fetch, touching every value.
inline qint64 rawPass(sqlite3_stmt* st)
{
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        for (int c = 1; c < 4; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            sum += sqlite3_column_bytes(st, c) + (text ? text[0] : 0);
        }
    }
    sqlite3_reset(st);
    return sum;
}

// Reads every row of "bench" in path with sqlite3_step, each iteration of state, touching every
// value; rows is the table's row count, for the items processed.
inline void fetchRaw(benchmark::State& state, const QString& path, int rows)
{
    sqlite3* db = openRaw(path);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kFetch, -1, &st, nullptr), db);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawPass(st));
    state.SetItemsProcessed(state.iterations() * rows);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace bench_sqlite
