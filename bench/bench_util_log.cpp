// f_log storing error-log rows in SQLite, against two plain programs straight on sqlite3 and the
// C library, on a file of the same schema:
//   raw INSERT + COMMIT   the cheapest way to store the same row, one prepared INSERT and a COMMIT;
//   the floor             only what the log's rules ask of an entry: the text-log line under the
//                         lock beside the log (measure the log, rotate it once it is full, append
//                         the line), then in one transaction the key step (the sequence row raised
//                         and read back) and the INSERT, and the COMMIT.
// f_log does more per row than the raw INSERT by design (the key, the text log line), so its rate
// as a share of the raw rate is below 1; as a share of the floor's rate it shows what the layers
// and f_log's own work cost. Each benchmark runs twice: with the database on disk (the COMMIT
// waits for the disk, so wall time is what counts) and on tmpfs (no wait for the disk, so what
// the layer and f_log cost per row shows).
// BM_FLogShareOfRaw and BM_FLogShareOfFloor write the plain program's entries and f_log's in
// turns and give the share directly; on a shared machine they are the figures to quote, since
// both sides meet the same load.
//
// The disk folder is RT_BENCH_DISK_DIR or the current folder, the tmpfs folder RT_BENCH_TMPFS_DIR
// or /dev/shm; a folder on the wrong kind of file system skips the benchmark with an error.
#include "util/globals.h"
#include "util/log/f_log.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// A database file made by the layer in `folder`, so every side runs on the same schema and settings.
QString makeDatabase(const QString& folder)
{
    sql::Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = folder + QStringLiteral("/bench.db");
    t.connect();
    t.disconnect();
    return t.Database;
}

// The cheapest way to store the row: one prepared INSERT and a COMMIT straight through sqlite3.
class RawWriter {
public:
    // A database of its own in `folder`.
    explicit RawWriter(const QString& folder)
    {
        sqlite3_open(QFile::encodeName(makeDatabase(folder)).constData(), &m_db);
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

// The floor of a log entry: what the rules ask of one, written plainly. The text log and its lock
// file stay open between entries, as f_log's do; the log is measured through its name (another
// program may have rotated it away) and shifted into its generations once it is full, as f_log
// does with three generations. The key comes from the sequence row inside the entry's own
// transaction (BEGIN IMMEDIATE, the row raised and read back), then the INSERT and the COMMIT.
class FloorWriter {
public:
    explicit FloorWriter(const QString& folder)
        : m_log(QFile::encodeName(folder + QStringLiteral("/bench.log")))
        , m_lock(m_log + ".lock")
        , m_generation1(QFile::encodeName(folder + QStringLiteral("/bench.001")))
        , m_generation2(QFile::encodeName(folder + QStringLiteral("/bench.002")))
    {
        const QByteArray path = QFile::encodeName(makeDatabase(folder));
        sqlite3_open(path.constData(), &m_db);
        sqlite3_exec(m_db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        auto prepare = [&](const char* text) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v3(m_db, text, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
            return st;
        };
        m_begin = prepare("BEGIN IMMEDIATE");
        m_commit = prepare("COMMIT");
        m_step = prepare("UPDATE seq_keys SET value = value + 1 WHERE name = 'nexterrlogkey'");
        m_read = prepare("SELECT value FROM seq_keys WHERE name = 'nexterrlogkey'");
        m_insert
            = prepare("INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, systemparm, "
                      "subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        m_lockFd = ::open(m_lock.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        openLog();
    }
    ~FloorWriter()
    {
        for (sqlite3_stmt* st : { m_begin, m_commit, m_step, m_read, m_insert })
            sqlite3_finalize(st);
        sqlite3_close(m_db);
        ::close(m_lockFd);
        ::close(m_logFd);
    }
    bool write()
    {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm t {};
        localtime_r(&now.tv_sec, &t);
        char line[256];
        const int n = std::snprintf(line, sizeof line,
            "%02d/%02d/%04d %02d:%02d:%02d -1-   Bench - a message of a typical length for an error entry  > "
            "bench - run    > \r\n",
            t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
            t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);

        // The text log line, under the lock: the log measured through its name (another program
        // may have shifted it away: the line goes to the file that bears the name now), shifted into
        // its generations once it is full, and the line appended in one write, cut off again should
        // the write fall short (a full disk).
        ::flock(m_lockFd, LOCK_EX);
        struct stat st { };
        const bool exists = ::stat(m_log.constData(), &st) == 0;
        if (exists && st.st_size >= 1500001) {
            std::rename(m_generation1.constData(), m_generation2.constData());
            std::rename(m_log.constData(), m_generation1.constData());
            st.st_size = 0;
            openLog();
        } else if (!exists || st.st_ino != m_logIno || st.st_dev != m_logDev) {
            st.st_size = 0;
            openLog();
        }
        const bool lineOk = ::write(m_logFd, line, std::size_t(n)) == n;
        if (!lineOk)
            (void)::ftruncate(m_logFd, st.st_size);
        ::flock(m_lockFd, LOCK_UN);

        // The row: the key and the INSERT in one transaction, every value bound as an entry gives it.
        bool ok = run(m_begin) && run(m_step) && sqlite3_step(m_read) == SQLITE_ROW;
        const sqlite3_int64 key = sqlite3_column_int64(m_read, 0);
        sqlite3_reset(m_read);
        if (ok) {
            sqlite3_bind_int64(m_insert, 1, key);
            sqlite3_bind_int64(m_insert, 2, 100);
            sqlite3_bind_null(m_insert, 3);
            sqlite3_bind_text(m_insert, 4, stamp, 19, SQLITE_TRANSIENT);
            sqlite3_bind_null(m_insert, 5);
            sqlite3_bind_text(m_insert, 6, "Bench", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 7, "bench", -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m_insert, 8, "run", -1, SQLITE_TRANSIENT);
            sqlite3_bind_null(m_insert, 9);
            sqlite3_bind_text(
                m_insert, 10, "a message of a typical length for an error entry", -1, SQLITE_TRANSIENT);
            ok = run(m_insert);
        }
        return run(m_commit) && ok && lineOk;
    }

private:
    static bool run(sqlite3_stmt* st)
    {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    void openLog()
    {
        if (m_logFd >= 0)
            ::close(m_logFd);
        m_logFd = ::open(m_log.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        struct stat st { };
        ::fstat(m_logFd, &st);
        m_logIno = st.st_ino;
        m_logDev = st.st_dev;
    }

    QByteArray m_log, m_lock, m_generation1, m_generation2;
    ino_t m_logIno = 0;
    dev_t m_logDev = 0;
    sqlite3* m_db = nullptr;
    sqlite3_stmt *m_begin = nullptr, *m_commit = nullptr, *m_step = nullptr, *m_read = nullptr,
                 *m_insert = nullptr;
    int m_lockFd = -1;
    int m_logFd = -1;
};

// f_log on sqlca, with its text log and offline file in dir.
void setUpLog(const QTemporaryDir& dir)
{
    sqlca.DBMS = QStringLiteral("SQLite");
    sqlca.Database = makeDatabase(dir.path());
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
    RawWriter raw(dir->path());
    for (auto _ : state) {
        if (!raw.write()) {
            state.SkipWithError("insert failed");
            break;
        }
    }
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
    t.Database = makeDatabase(dir->path());
    if (!t.connect()) {
        state.SkipWithError("connect failed");
        return;
    }
    qint32 key = 1;
    for (auto _ : state) {
        if (!t.execute(
                QStringLiteral("INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, "
                               "systemparm, subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
                               "VALUES (?, 100, NULL, SYSDATE, NULL, 'Bench', 'bench', 'run', NULL, ?)"),
                { key++, QStringLiteral("a message of a typical length for an error entry") })) {
            state.SkipWithError("insert failed");
            break;
        }
        if (!t.commit()) {
            state.SkipWithError("commit failed");
            break;
        }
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

// A plain program and f_log in turns, each entry timed on its own (wall and CPU), so that both meet
// the same disk and the same machine load; the counters give each side's time per entry and
// f_log's throughput as a share of the plain program's (its wall time / f_log's wall time). The
// plain program writes into a folder of its own (its own database and text log).
template <class Plain> void shareOf(benchmark::State& state)
{
    const auto dir = benchFolder(state);
    if (!dir)
        return;
    QTemporaryDir plainDir(dir->filePath(QStringLiteral("plain-XXXXXX")));
    Plain plain(plainDir.path());
    setUpLog(*dir);
    double plainWall = 0, plainCpu = 0, logWall = 0, logCpu = 0;
    bool plainFirst = true, failed = false;
    for (auto _ : state) {
        for (int side = 0; side < 2 && !failed; ++side) {
            const bool plainTurn = (side == 0) == plainFirst;
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuSeconds();
            if (plainTurn) {
                failed = !plain.write();
            } else {
                logOneEntry();
            }
            const double cpu = threadCpuSeconds() - cpu0;
            const double wall
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            (plainTurn ? plainWall : logWall) += wall;
            (plainTurn ? plainCpu : logCpu) += cpu;
        }
        if (failed) {
            state.SkipWithError("the plain program's entry failed");
            break;
        }
        plainFirst = !plainFirst;
    }
    sqlca.disconnect();
    const double n = double(state.iterations());
    state.counters["plain_wall_us"] = plainWall / n * 1e6;
    state.counters["plain_cpu_us"] = plainCpu / n * 1e6;
    state.counters["flog_wall_us"] = logWall / n * 1e6;
    state.counters["flog_cpu_us"] = logCpu / n * 1e6;
    state.counters["share_wall"] = logWall > 0 ? plainWall / logWall : 0;
    state.counters["share_cpu"] = logCpu > 0 ? plainCpu / logCpu : 0;
}

void BM_FLogShareOfRaw(benchmark::State& state)
{
    shareOf<RawWriter>(state);
}

void BM_FLogShareOfFloor(benchmark::State& state)
{
    shareOf<FloorWriter>(state);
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
BENCHMARK(BM_FLogShareOfFloor)
    ->Arg(OnDisk)
    ->Arg(OnTmpfs)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(4.0)
    ->UseRealTime();
