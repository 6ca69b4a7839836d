// loadsim: many workstations on one shared PostgreSQL server. Starts N workstation processes per
// phase (by default phases of 1, 10 and 50), lets them work for a fixed time, prints throughput
// and latency per operation and the server's count of sessions left idle in transaction while
// the workstations are between rounds, then checks in the database that every entry they logged
// and every change they saved is there exactly once, and that no session was left so. Exit code 0 when the
// check holds, 1 when it does not, 2 when the run could not be made, 77 when no server is configured (the
// test suite then skips it).
#include "tools/loadsim/LoadServer.h"
#include "tools/loadsim/PhaseResult.h"
#include "tools/loadsim/Workstation.h"

#include "platform/core/FatalError.h"
#include "platform/os/ProgramOptions.h"
#include "platform/sql/Schema.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace loadsim;

namespace {

// Upper bound for each count in --workstations; every workstation of a phase is a process of its
// own, all started at once.
constexpr int kMaxWorkstations = 500;
// Upper bound for --rows, the number of items generated in the run's table.
constexpr int kMaxRows = 1000000;
// Exit code when no server is configured, which the test suite reads as skipped rather than
// failed.
constexpr int kNoServer = 77;

// Writes to standard output and flushes at once, so progress shows while a phase runs and stays in
// order with the workstations' messages forwarded to standard error.
void out(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Reports on standard error and answers 2, the exit code for a run that could not be made; callers
// that answer bool compare the result with 0 to turn it into false.
int refuse(const QString& why)
{
    std::fprintf(stderr, "loadsim: %s\n", qPrintable(why));
    return 2;
}

// Parsed command line; runLoadsim range-checks each option value before it overwrites the default
// here.
struct Options {
    std::vector<int> phases;
    int seconds = 10;
    int rows = 3000;
    int changes = 3;
    bool restart = false;
};

// The database of one run: schema, demonstration data and the item table, dropped at the end.
class RunDatabase {
public:
    // The name joins the process id and a random number below 1000000, e.g. rt_loadsim_4242_17, so
    // runs on the same server work in separate databases.
    explicit RunDatabase(const LoadServer& server)
        : m_server(server)
        , m_name(QStringLiteral("rt_loadsim_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1000000)))
    {
    }
    // Drops the database on every exit from runLoadsim once create made it, failed runs included;
    // FORCE lets the drop go through while sessions are still connected to it.
    ~RunDatabase()
    {
        if (!m_created)
            return;
        // Works from the postgres database, since a session cannot drop the database it is
        // connected to.
        sql::Transaction admin;
        m_server.configure(admin, QStringLiteral("postgres"), true);
        if (!admin.connect()
            || !admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)))
            std::fprintf(stderr, "loadsim: the run's database %s is left on the server: %s\n",
                qPrintable(m_name), qPrintable(admin.SQLErrText));
    }

    // Creates the database from the postgres database, then connects to it to install the schema
    // and fill the item table in one transaction; on failure error holds the server's text.
    bool create(int rows, QString& error)
    {
        sql::Transaction admin;
        m_server.configure(admin, QStringLiteral("postgres"), true);
        if (!admin.connect() || !admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_name))) {
            error = admin.SQLErrText;
            return false;
        }
        // Set before the schema step, so a database whose filling fails is still dropped by the
        // destructor.
        m_created = true;
        sql::Transaction t;
        m_server.configure(t, m_name);
        // Every item starts with changes 0, and each key g from 1 to rows gets the quantity (g %
        // 1000) + 0.25, e.g. key 1234 gets 234.25.
        const bool ok = t.connect() && sql::Schema::install(t, true)
            && t.execute(
                QStringLiteral("CREATE TABLE loadsim_item (itemkey INTEGER PRIMARY KEY, name VARCHAR(40), "
                               "qty NUMERIC(10,2), changes INTEGER NOT NULL, changedby VARCHAR(20))"))
            && t.execute(
                QStringLiteral("INSERT INTO loadsim_item SELECT g, 'item ' || g, (g % 1000) + 0.25, 0, NULL "
                               "FROM generate_series(1, ?) g"),
                { rows })
            && t.commit();
        if (!ok)
            error = t.SQLErrText;
        return ok;
    }

    const QString& name() const { return m_name; }

private:
    const LoadServer& m_server;
    QString m_name;
    bool m_created = false;
};

// Answers the single value of a query as a number, or -1 when the query fails or yields null.
qint64 number(sql::Transaction& t, const QString& select, const QVariantList& values = {})
{
    QVariant v;
    return t.selectInto(select, values, { &v }) && !v.isNull() ? v.toLongLong() : -1;
}

// The sessions of the run's database that the server holds "idle in transaction"; -1 when it
// cannot be asked.
int idleInTransaction(const LoadServer& server, const QString& database)
{
    sql::Transaction t;
    server.configure(t, database, true);
    if (!t.connect())
        return -1;
    // Filters by datname so that sessions of other databases on the same server are not counted; a
    // failed query gives -1 through number.
    return int(number(t,
        QStringLiteral(
            "SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND state = 'idle in transaction'"),
        { database }));
}

// Runs one phase of n workstations; restartAfterMs >= 0 kills and restarts the server then.
bool runPhase(const Options& o, const LoadServer& server, const QString& database, int n, int restartAfterMs,
    PhaseResult& result)
{
    // Answers false after a message on standard error when a station does not log in, does not
    // reach idle, or exits badly.
    result.workstations = n;
    result.seconds = o.seconds;
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        // Each station's standard error passes straight through to loadsim's, while its standard
        // output stays captured for the ready, idle and report lines.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The station is this same program with the hidden --workstation-run option and a plan of
        // six comma-joined fields, e.g. n10w3,3,10,10,3,rt_loadsim_4242_17 for station 3 of a
        // phase of 10, which runLoadsim splits back.
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--workstation-run"),
                QStringList { QStringLiteral("n%1w%2").arg(n).arg(i), QString::number(i), QString::number(n),
                    QString::number(o.seconds), QString::number(o.changes), database }
                    .join(u',') });
        stations.push_back(std::move(p));
    }
    for (auto& p : stations) {
        // Logging in (connect, registration) comes first; every station then waits for "go".
        while (!p->canReadLine()) {
            // Stations are waited for in order, each for up to 120 s; a slow one only delays the
            // wait for those after it.
            if (!p->waitForReadyRead(120000))
                return refuse(QStringLiteral("a workstation did not log in")) == 0;
        }
        // readLine keeps the line end, hence the trim before comparing.
        if (p->readLine().trimmed() != "ready")
            return refuse(QStringLiteral("a workstation did not report ready")) == 0;
    }
    // Every "go" is written before any write is waited for, so the stations start their rounds as
    // close together as possible.
    for (auto& p : stations)
        p->write("go\n");
    for (auto& p : stations)
        p->waitForBytesWritten(10000);
    // In the restart phase the server is killed after restartAfterMs, while the stations are in
    // their rounds.
    if (restartAfterMs >= 0) {
        QThread::msleep(restartAfterMs);
        out(QStringLiteral("  killing and restarting the server\n"));
        QString error;
        if (!server.killAndRestart(error))
            return refuse(QStringLiteral("restart failed: ") + error) == 0;
    }
    // Every workstation between rounds, with nothing of its own pending: the server's count of
    // sessions idle in transaction.
    for (auto& p : stations) {
        while (!p->canReadLine()) {
            // Each station gets its working time plus 600 s to report idle, e.g. 610000 ms for
            // --seconds 10.
            if (!p->waitForReadyRead((o.seconds + 600) * 1000))
                return refuse(QStringLiteral("a workstation did not finish its rounds")) == 0;
        }
        if (p->readLine().trimmed() != "idle")
            return refuse(QStringLiteral("a workstation did not report idle")) == 0;
    }
    // Counted after every station said idle and before any is told to end, so each station's
    // session is still open but between rounds.
    result.idleInTransaction = idleInTransaction(server, database);
    for (auto& p : stations)
        p->write("end\n");
    bool ok = true;
    // A failing station clears ok but the loop goes on, so the others are still waited for and
    // their reports added.
    for (auto& p : stations) {
        if (!p->waitForFinished((o.seconds + 600) * 1000) || p->exitStatus() != QProcess::NormalExit
            || p->exitCode() != 0) {
            ok = false;
            continue;
        }
        const QStringList lines
            = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // add comes before the && so that every station's report is taken in even after an earlier
        // failure.
        ok = result.add(lines) && ok;
    }
    if (!ok)
        refuse(QStringLiteral("a workstation failed (see above)"));
    return ok;
}

// Every logged entry and audit entry once, keys unique, every acknowledged change there once.
bool check(const LoadServer& server, const QString& database, const std::vector<PhaseResult>& phases)
{
    // Totals over all phases; idleCounted turns false when any phase could not count, and max
    // keeps that -1 out of the sum, e.g. counts -1 and 2 sum to 2 but the verdict reads not
    // counted.
    int logged = 0, audited = 0, offlineLeft = 0, idleInTransaction = 0;
    bool idleCounted = true;
    // Per item key, the changes workstations reported as acknowledged, and those whose commit got
    // no answer, summed over phases.
    std::map<qint64, int> acked, uncertain;
    for (const auto& p : phases) {
        idleCounted = idleCounted && p.idleInTransaction >= 0;
        idleInTransaction += std::max(0, p.idleInTransaction);
        logged += p.logged;
        audited += p.audited;
        offlineLeft += p.offlineLeft;
        for (const auto& [k, n] : p.acked)
            acked[k] += n;
        for (const auto& [k, n] : p.uncertain)
            uncertain[k] += n;
    }
    sql::Transaction t;
    server.configure(t, database);
    if (!t.connect())
        return refuse(QStringLiteral("cannot connect for the check: ") + t.SQLErrText) == 0;
    bool ok = true;
    // Prints one ok or FAIL line per check and folds it into ok; every check runs and prints even
    // after one failed.
    auto verdict = [&](bool good, const QString& text) {
        out(QStringLiteral("  %1 %2\n").arg(good ? QStringLiteral("ok  ") : QStringLiteral("FAIL"), text));
        ok = ok && good;
    };
    // Each entry a workstation made carries a message of its own: stored once means as many
    // rows as entries, and as many distinct messages.
    auto storedOnce = [&](const char* what, const QString& rowsOf, int made) {
        const qint64 stored = number(t, QStringLiteral("SELECT count(*) ") + rowsOf);
        const qint64 distinct = number(t, QStringLiteral("SELECT count(DISTINCT errorcodeparm) ") + rowsOf);
        verdict(stored == made && distinct == made,
            QStringLiteral("%1: %2 logged, %3 stored, %4 distinct")
                .arg(QString::fromLatin1(what))
                .arg(made)
                .arg(stored)
                .arg(distinct));
    };
    storedOnce("log entries", QStringLiteral("FROM errorlog WHERE systemparm = 'LoadSim'"), logged);
    storedOnce("audit entries",
        QStringLiteral("FROM errorlog WHERE systemparm = 'Functions' AND errorcodeparm LIKE "
                       "'Functions accessed: LoadSim %'"),
        audited);
    // Counts every row of errorlog, not only this run's LoadSim entries; repeated keys make the
    // two counts differ, and an empty table fails too.
    const qint64 keys = number(t, QStringLiteral("SELECT count(*) FROM errorlog"));
    const qint64 distinctKeys = number(t, QStringLiteral("SELECT count(DISTINCT errorlogkey) FROM errorlog"));
    verdict(keys == distinctKeys && keys > 0,
        QStringLiteral("error-log keys: %1 rows, %2 distinct keys").arg(keys).arg(distinctKeys));
    verdict(offlineLeft == 0, QStringLiteral("offline files left unreplayed: %1").arg(offlineLeft));
    // Between rounds no workstation has a change pending: nothing may be left open on the server.
    verdict(idleCounted && idleInTransaction == 0,
        QStringLiteral("sessions idle in transaction between rounds: %1")
            .arg(idleCounted ? QString::number(idleInTransaction) : QStringLiteral("not counted")));

    // A change whose COMMIT got no answer may or may not be in; an acknowledged one must be.
    int lost = 0, extra = 0, uncertainIn = 0, ackedTotal = 0;
    // Only rows changed at least once come back; a key missing here counts as 0 changes.
    auto cursor = t.retrieve(QStringLiteral("SELECT itemkey, changes FROM loadsim_item WHERE changes > 0"));
    std::map<qint64, qint64> changes;
    while (cursor && cursor->next())
        changes[cursor->value(0).toLongLong()] = cursor->value(1).toLongLong();
    // The cursor is released before the check's connection is closed.
    cursor.reset();
    // all gets every key that was acknowledged, left unanswered or changed on the server; the += 0
    // only inserts the key.
    std::map<qint64, int> all = acked;
    for (const auto& [k, n] : uncertain)
        all[k] += 0;
    for (const auto& [k, n] : changes)
        all[k] += 0;
    for (const auto& [key, n] : all) {
        // The count guards keep these lookups from inserting keys, so acked.size() below still
        // counts only rows with acknowledged changes.
        const qint64 have = changes.count(key) ? changes[key] : 0;
        const int want = acked.count(key) ? acked[key] : 0;
        const int maybe = uncertain.count(key) ? uncertain[key] : 0;
        ackedTotal += want;
        // With 3 acknowledged and 1 unanswered: 2 stored is 1 lost, 5 stored is 1 doubled, 4
        // stored counts 1 unanswered commit as taken effect, 3 stored counts none.
        if (have < want)
            lost += int(want - have);
        else if (have > want + maybe)
            extra += int(have - want - maybe);
        else
            uncertainIn += int(have - want);
    }
    verdict(lost == 0 && extra == 0,
        QStringLiteral("item changes: %1 acknowledged on %2 rows, %3 lost, %4 doubled; %5 of %6 unanswered "
                       "commits took effect")
            .arg(ackedTotal)
            .arg(acked.size())
            .arg(lost)
            .arg(extra)
            .arg(uncertainIn)
            .arg([&] {
                // Sums the unanswered commits over all keys for the report line.
                int n = 0;
                for (const auto& [k, v] : uncertain)
                    n += v;
                return n;
            }()));
    t.disconnect();
    return ok;
}

// Runs both roles: with --workstation-run it is one workstation, otherwise the coordinator that
// checks the options, makes the run's database, runs the phases and checks the result.
int runLoadsim(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loadsim"));
    os::ProgramOptions parser(QStringLiteral("loadsim"), QStringLiteral("[options]"),
        QStringLiteral(
            "Many workstations on one shared PostgreSQL server. Each workstation is a process that logs in\n"
            "(registration, log entries with keys from the sequence), then in rounds changes a few rows "
            "of its\n"
            "item grid and saves them, logs an entry and an audit trail, and retrieves the grid again. "
            "Afterwards\n"
            "every logged entry and every acknowledged change must be in the database exactly once, and\n"
            "between rounds the server must hold no workstation's session idle in transaction.\n\n"
            "The server comes from the file named by RT_PG_ENV or from RT_PG_HOST, RT_PG_PORT, RT_PG_USER,\n"
            "RT_PG_PASSWORD; scripts/pg-cluster.sh run loadsim ... starts a throwaway one. Each run works "
            "in\n"
            "a database of its own, dropped at the end."));
    const QCommandLineOption workstations(QStringLiteral("workstations"),
        QStringLiteral(
            "Phases, as workstation counts separated by commas (default 1,10,50). The ratio column "
            "compares with the phase of 1."),
        QStringLiteral("list"), QStringLiteral("1,10,50"));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
        QStringLiteral("Working time of each phase (default 10)."), QStringLiteral("s"),
        QStringLiteral("10"));
    const QCommandLineOption rows(QStringLiteral("rows"),
        QStringLiteral("Rows of the item grid (default 3000)."), QStringLiteral("n"), QStringLiteral("3000"));
    const QCommandLineOption changes(QStringLiteral("changes"),
        QStringLiteral("Rows each workstation changes per round (default 3)."), QStringLiteral("n"),
        QStringLiteral("3"));
    const QCommandLineOption restart(QStringLiteral("restart"),
        QStringLiteral("Kill the server halfway through the last phase and start it again (needs RT_PG_ENV "
                       "from scripts/pg-cluster.sh)."));
    QCommandLineOption workstationRun(QStringLiteral("workstation-run"),
        QStringLiteral("One workstation (started by loadsim itself)."), QStringLiteral("plan"));
    workstationRun.setFlags(QCommandLineOption::HiddenFromHelp);
    for (const QCommandLineOption& o : { workstations, seconds, rows, changes, restart, workstationRun })
        parser.addOption(o);
    // A non-negative status from the parser ends the program with it; only a negative one goes on
    // to run.
    if (const int status = parser.parse(app.arguments()); status >= 0)
        return status;

    // Field text that is no number becomes 0 through toInt; only the number of fields is checked
    // here.
    if (parser.isSet(workstationRun)) {
        const QStringList f = parser.value(workstationRun).split(u',');
        if (f.size() != 6)
            return refuse(QStringLiteral("bad workstation plan"));
        WorkstationPlan plan;
        plan.tag = f[0];
        plan.index = f[1].toInt();
        plan.count = f[2].toInt();
        plan.seconds = f[3].toInt();
        plan.changes = f[4].toInt();
        plan.database = f[5];
        return runWorkstation(plan);
    }

    Options o;
    bool good = true;
    // Empty parts are skipped and each part trimmed, so "1, 10,,50" gives three phases; a value of
    // only commas gives none, which is refused below.
    for (const QString& n : parser.value(workstations).split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int count = n.trimmed().toInt(&isNumber);
        if (!isNumber || count < 1 || count > kMaxWorkstations)
            return refuse(QStringLiteral("--workstations takes counts from 1 to %1: \"%2\"")
                              .arg(kMaxWorkstations)
                              .arg(n));
        o.phases.push_back(count);
    }
    // toInt sets good anew on each call, so every option gets its own check.
    o.seconds = parser.value(seconds).toInt(&good);
    if (!good || o.seconds < 1 || o.seconds > 86400)
        return refuse(QStringLiteral("--seconds takes 1 to 86400"));
    o.rows = parser.value(rows).toInt(&good);
    if (!good || o.rows < 1 || o.rows > kMaxRows)
        return refuse(QStringLiteral("--rows takes 1 to %1").arg(kMaxRows));
    o.changes = parser.value(changes).toInt(&good);
    // 0 is accepted: the rounds then change no rows.
    if (!good || o.changes < 0 || o.changes > 1000)
        return refuse(QStringLiteral("--changes takes 0 to 1000"));
    o.restart = parser.isSet(restart);
    if (o.phases.empty())
        return refuse(QStringLiteral("no phase to run"));

    const LoadServer server = LoadServer::fromEnvironment();
    if (!server.available()) {
        refuse(QStringLiteral("no PostgreSQL server: set RT_PG_ENV (or RT_PG_HOST and RT_PG_PORT), or run "
                              "through scripts/pg-cluster.sh run"));
        return kNoServer;
    }
    // A restart is refused before any database is made when the server has no state folder.
    if (o.restart && server.stateDir.isEmpty())
        return refuse(QStringLiteral("--restart needs RT_PG_ENV, the env file of scripts/pg-cluster.sh"));
    // From here on every return, a failed phase included, passes through db's destructor, which
    // drops the database.
    RunDatabase db(server);
    QString error;
    if (!db.create(o.rows, error))
        return refuse(QStringLiteral("cannot make the run's database: ") + error);

    out(QStringLiteral("loadsim: %1 items, %2 s per phase, %3 changed rows per round, server %4:%5\n")
            .arg(o.rows)
            .arg(o.seconds)
            .arg(o.changes)
            .arg(server.host, server.port));
    std::vector<PhaseResult> phases;
    // reserve keeps push_back from moving the elements, so single stays a valid pointer into the
    // vector.
    phases.reserve(o.phases.size()); // single points into it
    const PhaseResult* single = nullptr;
    for (size_t i = 0; i < o.phases.size(); ++i) {
        const bool last = i + 1 == o.phases.size();
        PhaseResult r;
        // Only the last phase gets a restart, at half its working time, e.g. 5000 ms for --seconds
        // 10; -1 means none.
        if (!runPhase(o, server, db.name(), o.phases[i], o.restart && last ? o.seconds * 500 : -1, r))
            return 2;
        phases.push_back(std::move(r));
        // single points at the latest phase of one workstation; phases run before any such phase
        // are formatted with null.
        if (o.phases[i] == 1)
            single = &phases.back();
        out(formatPhase(phases.back(), single));
    }
    out(QStringLiteral("check\n"));
    return check(server, db.name(), phases) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return rt::runProgram(QStringLiteral("loadsim"), [&] { return runLoadsim(argc, argv); });
}
