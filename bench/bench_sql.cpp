// The database layer against raw SQLite on the same file: a Retrieve-style read of 1,000,000 rows
// of four columns, and one INSERT + COMMIT per row. Qt's generic QSqlQuery path is measured too,
// for reference. Run from build/<preset>/bench.
#include "bench/sqlite_fixture.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench_sqlite::check;
using bench_sqlite::kFetch;
using bench_sqlite::openRaw;

// The fetch benchmarks multiply their iterations by this count for items per second, so a read
// must return exactly these rows for that figure to hold.
constexpr int kRows = 1000000;

// Qt's driver plugins load only under an application object.
void ensureApplication()
{
    // An application object made elsewhere in the program is reused rather than a second one made.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_sql";
    static char* argv[] = { name, nullptr };
    // The application object is static so it lives to the end of the process, and argc and argv
    // are static because QCoreApplication keeps references to them.
    static QCoreApplication app(argc, argv);
}

QTemporaryDir& folder()
{
    // One temporary folder serves every benchmark of the run; it and the database files in it are
    // removed when this static is destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}

// A file of kRows rows: key, text, decimal text, date-time text.
const QString& fetchFile()
{
    // The lambda runs only on the first call, so the large file is written once and shared by the
    // three fetch benchmarks. Each of them calls this before its timed loop, so the write is never
    // timed.
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("fetch.db"));
        bench_sqlite::writeBenchTable(p, kRows, ".2500", [](const QByteArray&) {});
        return p;
    }();
    return path;
}

void BM_FetchRaw(benchmark::State& state)
{
    bench_sqlite::fetchRaw(state, fetchFile(), kRows);
}
BENCHMARK(BM_FetchRaw)->Unit(benchmark::kMillisecond);

void BM_FetchLayer(benchmark::State& state)
{
    ensureApplication();
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = fetchFile();
    // A failed connection ends the whole program rather than skipping this one benchmark.
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
    for (auto _ : state) {
        qint64 sum = 0;
        // Each iteration retrieves again, so preparing the statement and reading every row are
        // both timed.
        auto rows = t.retrieve(QString::fromLatin1(kFetch));
        while (rows->next()) {
            sum += rows->toInt64(0);
            for (int c = 1; c < 4; ++c) {
                const std::string_view text = rows->utf8(c);
                // Adding each text's length and first byte makes every value be read. An empty
                // text adds nothing, so text[0] is never read past its end.
                sum += qint64(text.size()) + (text.empty() ? 0 : text[0]);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchLayer)->Unit(benchmark::kMillisecond);

// Reference only: Qt's generic path, one QVariant per value.
void BM_FetchQtGeneric(benchmark::State& state)
{
    ensureApplication();
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_generic"));
        db.setDatabaseName(fetchFile());
        if (!db.open())
            qFatal("open failed");
        for (auto _ : state) {
            qint64 sum = 0;
            QSqlQuery q(db);
            // With forward-only set, the driver need not keep rows already passed for moves
            // backwards.
            q.setForwardOnly(true);
            q.exec(QString::fromLatin1(kFetch));
            while (q.next()) {
                sum += q.value(0).toLongLong();
                for (int c = 1; c < 4; ++c)
                    sum += q.value(c).toString().size();
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kRows);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_generic"));
}
BENCHMARK(BM_FetchQtGeneric)->Unit(benchmark::kMillisecond);

const QString& insertFile(const char* name)
{
    static QHash<QByteArray, QString> files;
    // Each file name is created once with an empty table, and later calls in the same program
    // return the same path.
    QString& path = files[QByteArray(name)];
    if (path.isEmpty()) {
        path = folder().filePath(QString::fromLatin1(name));
        sqlite3* db = openRaw(path);
        check(sqlite3_exec(db,
                  "CREATE TABLE ins (id INTEGER PRIMARY KEY, name TEXT, qty DECIMAL_TEXT, "
                  "created DATETIME_TEXT)",
                  nullptr, nullptr, nullptr),
            db);
        sqlite3_close(db);
    }
    return path;
}

void BM_InsertCommitRaw(benchmark::State& state)
{
    sqlite3* db = openRaw(insertFile("insert_raw.db"));
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* commit = nullptr;
    // All three statements are prepared once, outside the loop, so an iteration times only
    // stepping and resetting BEGIN, INSERT and COMMIT: one transaction per row.
    check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db);
    check(sqlite3_prepare_v2(
              db, "INSERT INTO ins (id, name, qty, created) VALUES (?, ?, ?, ?)", -1, &ins, nullptr),
        db);
    check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db);
    // The counter is pre-incremented before binding, so keys run 1, 2, 3 and continue from the
    // last run instead of colliding with rows already in the file.
    static qint64 id = 0; // the file keeps its rows across the runs of one program
    const QByteArray created
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("supply %1").arg(id).toUtf8();
        check(sqlite3_step(begin), db);
        sqlite3_reset(begin);
        sqlite3_bind_int64(ins, 1, ++id);
        // SQLITE_TRANSIENT makes SQLite copy the name, which dies at the end of the iteration. The
        // literal on the next line lives for the whole program, so SQLITE_STATIC is enough there.
        sqlite3_bind_text(ins, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, "12.2500", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
        check(sqlite3_step(commit), db);
        sqlite3_reset(commit);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(begin);
    sqlite3_finalize(ins);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
// Real time is used because a commit mostly waits on the file, which CPU time would not count.
BENCHMARK(BM_InsertCommitRaw)->UseRealTime();

void BM_InsertCommitLayer(benchmark::State& state)
{
    ensureApplication();
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = insertFile("insert_layer.db");
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
    const QString statement
        = QStringLiteral("INSERT INTO ins (id, name, qty, created) VALUES (:id, :name, :qty, :created)");
    const QDateTime created = QDateTime::currentDateTime();
    const QTime second = created.time();
    // The time is cut to whole seconds, matching the "yyyy-MM-dd HH:mm:ss" text the raw benchmark
    // binds.
    const QDateTime createdSeconds(created.date(), QTime(second.hour(), second.minute(), second.second()));
    static qint64 id = 0; // the file keeps its rows across the runs of one program
    for (auto _ : state) {
        // A braced list is evaluated left to right, so the name takes the already incremented id.
        // For example, the first row gets id 1 and "supply 1".
        if (!t.execute(statement,
                { ++id, QStringLiteral("supply %1").arg(id), QStringLiteral("12.2500"), createdSeconds })
            || !t.commit())
            qFatal("insert: %s", qPrintable(t.SQLErrText));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertCommitLayer)->UseRealTime();

} // namespace
