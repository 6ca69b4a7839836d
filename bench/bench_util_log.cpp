// f_log storing error-log rows in SQLite, against the cheapest way to store the same row: one
// prepared INSERT and a COMMIT per row straight through sqlite3 on a file of the same schema.
// f_log does more per row by design (the server time, a key from the sequence, the text log
// line), so the figure to watch is its rate as a share of the raw rate. Each benchmark runs
// twice: with the database on disk (the COMMIT waits for the disk, so wall time is what counts)
// and on tmpfs (no wait for the disk, so what the layer and f_log cost per row shows).
// BM_FLogShareOfRaw writes raw and f_log entries in turns and gives the share directly; on a
// shared machine it is the figure to quote, since both sides meet the same load.
//
// The disk folder is RT_BENCH_DISK_DIR or the current folder, the tmpfs folder RT_BENCH_TMPFS_DIR
// or /dev/shm; a folder on the wrong kind of file system skips the benchmark with an error.
#include "util/globals.h"
#include "util/log/f_log.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <sqlite3.h>
#include <sys/vfs.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

enum Where { OnDisk = 0, OnTmpfs = 1 };

bool isTmpfs(const QString& path)
{
    struct statfs fs { };
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// A fresh folder on the kind of file system the benchmark's argument names, or null (the
// benchmark is then skipped with the reason).
std::unique_ptr<QTemporaryDir> benchFolder(benchmark::State& state)
{
    const bool tmpfs = state.range(0) == OnTmpfs;
    state.SetLabel(tmpfs ? "tmpfs" : "disk");
    const QString base = tmpfs ? qEnvironmentVariable("RT_BENCH_TMPFS_DIR", QStringLiteral("/dev/shm"))
                               : qEnvironmentVariable("RT_BENCH_DISK_DIR", QDir::currentPath());
    if (isTmpfs(base) != tmpfs) {
        state.SkipWithError(tmpfs ? "the tmpfs folder is not on tmpfs (set RT_BENCH_TMPFS_DIR)"
                                  : "the disk folder is on tmpfs (set RT_BENCH_DISK_DIR)");
        return nullptr;
    }
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench-log-XXXXXX"));
    if (!dir->isValid()) {
        state.SkipWithError("cannot make a folder for the database");
        return nullptr;
    }
    return dir;
}

// A database file made by the layer, so both sides run on the same schema and settings.
QString makeDatabase(const QTemporaryDir& dir)
{
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = dir.filePath(QStringLiteral("bench.db"));
    t.connect();
    t.disconnect();
    return t.Database;
}

// The cheapest way to store the row: one prepared INSERT and a COMMIT straight through sqlite3.
class RawWriter {
public:
    explicit RawWriter(const QString& path)
    {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
            "INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, systemparm, "
            "subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
            "VALUES (?, 100, NULL, datetime('now', 'localtime'), NULL, 'Bench', 'bench', 'run', NULL, ?)",
            -1, &m_insert, nullptr);
    }
    ~RawWriter()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    bool write()
    {
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(m_insert, 1, m_key++);
        sqlite3_bind_text(m_insert, 2, "a message of a typical length for an error entry", -1, SQLITE_STATIC);
        const bool ok = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    qint64 m_key = 1;
};

// f_log on sqlca, with its text log and offline file in dir.
void setUpLog(const QTemporaryDir& dir)
{
    sqlca.DBMS = QStringLiteral("SQLite");
    sqlca.Database = makeDatabase(dir);
    sqlca.connect();
    g_app_path = dir.path();
    g_log_file = QStringLiteral("bench.log");
    g_log_generations = 3;
    g_date_format = QStringLiteral("mm/dd/yyyy");
    g_log_errorkey = 100;
    g_offline_log_folder = dir.path();
    g_offline_log_file = QStringLiteral("offline.log");
}

void logOneEntry()
{
    f_log(QStringLiteral("1"), QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("run"),
        QString(), QStringLiteral("a message of a typical length for an error entry"));
}

void BM_RawInsertCommit(benchmark::State& state)
{
    const auto dir = benchFolder(state);
    if (!dir)
        return;
    RawWriter raw(makeDatabase(*dir));
    for (auto _ : state)
        if (!raw.write())
            state.SkipWithError("insert failed");
    state.SetItemsProcessed(state.iterations());
}

// The same row through the transaction object alone: what the database layer costs.
void BM_LayerInsertCommit(benchmark::State& state)
{
    const auto dir = benchFolder(state);
    if (!dir)
        return;
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = makeDatabase(*dir);
    t.connect();
    qint32 key = 1;
    for (auto _ : state) {
        t.execute(QStringLiteral(
                      "INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, systemparm, "
                      "subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
                      "VALUES (?, 100, NULL, SYSDATE, NULL, 'Bench', 'bench', 'run', NULL, ?)"),
            { key++, QStringLiteral("a message of a typical length for an error entry") });
        if (!t.commit())
            state.SkipWithError("commit failed");
    }
    t.disconnect();
    state.SetItemsProcessed(state.iterations());
}

void BM_FLogRow(benchmark::State& state)
{
    const auto dir = benchFolder(state);
    if (!dir)
        return;
    setUpLog(*dir);
    for (auto _ : state)
        logOneEntry();
    sqlca.disconnect();
    state.SetItemsProcessed(state.iterations());
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Raw and f_log in turns, each entry timed on its own (wall and CPU), so that both meet the same
// disk and the same machine load; the counters give each side's time per entry and f_log's
// throughput as a share of the raw one (raw wall time / f_log wall time).
void BM_FLogShareOfRaw(benchmark::State& state)
{
    const auto dir = benchFolder(state);
    if (!dir)
        return;
    QTemporaryDir rawDir(dir->filePath(QStringLiteral("raw-XXXXXX")));
    RawWriter raw(makeDatabase(rawDir));
    setUpLog(*dir);
    double rawWall = 0, rawCpu = 0, logWall = 0, logCpu = 0;
    bool rawFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool rawTurn = (side == 0) == rawFirst;
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuSeconds();
            if (rawTurn)
                raw.write();
            else
                logOneEntry();
            const double cpu = threadCpuSeconds() - cpu0;
            const double wall
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            (rawTurn ? rawWall : logWall) += wall;
            (rawTurn ? rawCpu : logCpu) += cpu;
        }
        rawFirst = !rawFirst;
    }
    sqlca.disconnect();
    const double n = double(state.iterations());
    state.counters["raw_wall_us"] = rawWall / n * 1e6;
    state.counters["raw_cpu_us"] = rawCpu / n * 1e6;
    state.counters["flog_wall_us"] = logWall / n * 1e6;
    state.counters["flog_cpu_us"] = logCpu / n * 1e6;
    state.counters["share_wall"] = logWall > 0 ? rawWall / logWall : 0;
    state.counters["share_cpu"] = logCpu > 0 ? rawCpu / logCpu : 0;
}

} // namespace

// Wall time is the figure (the COMMIT waits for the disk); CPU time beside it shows the work.
// Raw, layer and f_log alternate per place so that a change of machine load hits all three alike.
BENCHMARK(BM_RawInsertCommit)
    ->Arg(OnDisk)
    ->Arg(OnTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_LayerInsertCommit)
    ->Arg(OnDisk)
    ->Arg(OnTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_FLogRow)->Arg(OnDisk)->Arg(OnTmpfs)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FLogShareOfRaw)
    ->Arg(OnDisk)
    ->Arg(OnTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(4.0)
    ->UseRealTime();
