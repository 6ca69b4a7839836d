/*
 * Runs one simulated workstation: it connects, registers, then repeats a round of a grid save, a
 * log entry and an audit entry until the plan's seconds have passed, timing each step. It talks to
 * the coordinator through stdin and stdout. It prints "ready" and waits for "go" before the
 * rounds, then prints "idle" and waits for "end" after them. After that it prints report lines in
 * the form PhaseResult::add reads. A failed step is counted and followed by a connection check and
 * a replay of the offline file, and the rounds go on; only setup problems end the process early.
 */
#include "tools/loadsim/Workstation.h"

#include "tools/loadsim/LoadServer.h"

#include "util/appcfg/f_app_configuration.h"
#include "util/database/f_check_database_connection.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/log/f_log_audit_trail.h"
#include "util/log/f_offline.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/registry/RegistryFunctions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace loadsim {

QString itemGridJson()
{
    // The grid's definition: rows of loadsim_item are read in key order, itemkey is the key, and
    // every column is written back by Update. setUp registers it under the name that setDataObject
    // asks for.
    return QStringLiteral(R"json({
  "name": "d_loadsim_items",
  "table": { "retrieve": "SELECT itemkey, name, qty, changes, changedby FROM loadsim_item ORDER BY itemkey",
             "update": "loadsim_item" },
  "objects": [
    { "type": "column", "name": "itemkey", "coltype": "number", "key": true, "update": true },
    { "type": "column", "name": "name", "coltype": "char(40)", "update": true },
    { "type": "column", "name": "qty", "coltype": "decimal(2)", "update": true },
    { "type": "column", "name": "changes", "coltype": "number", "update": true },
    { "type": "column", "name": "changedby", "coltype": "char(20)", "update": true }
  ]
})json");
}

namespace {

// Lines for the coordinator; stdout is read only after the process ends, except "ready".
void say(const QString& line)
{
    // No flush here: report lines reach the coordinator when the process ends, while await flushes
    // the handshake lines.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

class Workstation {
public:
    explicit Workstation(const WorkstationPlan& plan)
        : m_plan(plan)
    {
    }

    int run()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        setUp();
        if (!sqlca.connect())
            return fail(QStringLiteral("cannot connect: ") + sqlca.SQLErrText);
        QElapsedTimer timer;
        timer.start();
        // Registration is timed as the single "register" latency; any answer but 1 ends the run
        // before the rounds.
        const qint16 registered = f_app_configuration(true, g_app_version);
        if (registered != 1)
            return fail(QStringLiteral("registration answered %1").arg(registered));
        record("register", timer);
        logEntry(QStringLiteral("login"));

        grid::DataGrid items;
        items.setDataObject(QStringLiteral("d_loadsim_items"));
        items.SetTransObject(&sqlca);

        if (!retrieve(items))
            return fail(QStringLiteral("the first retrieve failed: ") + sqlca.SQLErrText);
        if (!await("ready", "go"))
            return fail(QStringLiteral("no go from the coordinator"));

        // A round ends as a user's does: the grid read again shows what was saved, and the
        // workstation waits with nothing pending until its next change.
        QElapsedTimer phase;
        phase.start();
        // Rounds run until the elapsed time passes the plan's seconds, and a round that starts
        // just before the limit still finishes.
        for (int round = 0; phase.elapsed() < qint64(m_plan.seconds) * 1000; ++round) {
            bool ok = change(items, round);
            // Each step runs even when an earlier one failed, so log and audit are timed every
            // round. The retrieve is skipped after a failure and done after recover instead, with
            // its result ignored.
            ok = logEntry(QStringLiteral("round %1").arg(round)) && ok;
            ok = auditTrail(round) && ok;
            ok = ok && retrieve(items);
            if (!ok) {
                recover();
                retrieve(items);
            }
        }
        recover(); // whatever is still offline is stored before the count
        // Between rounds: the coordinator counts the sessions the server holds open meanwhile.
        if (!await("idle", "end"))
            return fail(QStringLiteral("no end from the coordinator"));
        report();
        sqlca.disconnect();
        return 0;
    }

private:
    void setUp()
    {
        auto def = grid::Definition::parse(itemGridJson().toUtf8());
        grid::DefinitionRegistry::add(def);
        LoadServer::fromEnvironment().configure(sqlca, m_plan.database);
        // The registry lives in a file inside this workstation's own temporary folder, so parallel
        // workstations keep separate settings.
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\LoadSim\\1.0");
        registry::RegistrySet(
            g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), m_dir.path());
        g_app_path = m_dir.path();
        g_log_file = QStringLiteral("loadsim.log");
        g_log_generations = 3;
        g_date_format = QStringLiteral("mm/dd/yyyy");
        g_log_errorkey = 100;
        g_log_errorkey_user = 200;
        g_offline_log_folder = m_dir.path();
        g_offline_log_file = kOffline;
        // The workstation checks its connection itself after a failed step (as the error
        // router would), without the error window a service has no screen for.
        g_sql_errors_off = true;
        // The node name is upper-cased and cut to 16 characters, so tag "ws3" gives "LOAD-WS3".
        g_node_name = QStringLiteral("LOAD-%1").arg(m_plan.tag).toUpper().left(16);
        g_app_type = 11;
        g_app_name = QStringLiteral("LoadSim");
        g_app_version = QStringLiteral("9.0");
    }

    bool retrieve(grid::DataGrid& items)
    {
        QElapsedTimer t;
        t.start();
        const qint32 rows = items.Retrieve();
        if (rows <= 0)
            return failed("retrieve");
        record("retrieve", t);
        return true;
    }

    // Adds one to the change count of a few of this workstation's rows and saves them.
    bool change(grid::DataGrid& items, int round)
    {
        QElapsedTimer t;
        t.start();
        std::vector<qint64> changed;
        const int rows = items.RowCount();
        for (int r = 1 + (round * 7) % rows, tries = 0; int(changed.size()) < m_plan.changes && tries < rows;
             r = r % rows + 1, ++tries) {
            const qint64 key = items.getItem(r, QStringView(u"itemkey")).intValue();
            if (key % m_plan.count != m_plan.index)
                continue;
            const qint64 n = items.getItem(r, QStringView(u"changes")).intValue();
            items.SetItem(r, QStringView(u"changes"), rt::Value::fromLongLong(n + 1));
            items.SetItem(r, QStringView(u"changedby"), rt::Value::fromString(m_plan.tag));
            changed.push_back(key);
        }
        if (changed.empty())
            return true; // no row of its own (more workstations than rows)
        // A failed Update is rolled back so no transaction stays open on the server.
        if (items.Update() != 1) {
            sqlca.rollback();
            return failed("update");
        }
        const bool committed = sqlca.commit();
        for (qint64 key : changed)
            ++(committed ? m_acked : m_uncertain)[key];
        if (!committed)
            return failed("update");
        items.resetUpdate();
        record("update", t);
        return true;
    }

    bool logEntry(const QString& what)
    {
        QElapsedTimer t;
        t.start();
        ++m_logged;
        // An entry that lands in the offline file makes that file grow, which is how a failed log
        // is detected; a file that does not exist has size 0.
        const qint64 before = offlineBytes();
        f_log(QStringLiteral("1"), QStringLiteral("LoadSim"), QStringLiteral("loadsim"),
            QStringLiteral("ue_round"), QString(),
            QStringLiteral("loadsim %1 entry %2 %3").arg(m_plan.tag).arg(m_logged).arg(what));
        if (offlineBytes() != before)
            return failed("log");
        record("log", t);
        return true;
    }

    bool auditTrail(int round)
    {
        QElapsedTimer t;
        t.start();
        ++m_audited;
        g_functions_accessed = QStringLiteral("LoadSim %1 %2").arg(m_plan.tag).arg(round);
        const qint64 before = offlineBytes();
        f_log_audit_trail(QStringLiteral("loadsim"), QStringLiteral("ue_round"));
        if (offlineBytes() != before)
            return failed("audit");
        record("audit", t);
        return true;
    }

    // Tells the coordinator `line` and waits for its answer.
    static bool await(const char* line, const char* answer)
    {
        say(QString::fromLatin1(line));
        std::fflush(stdout);
        std::string got;
        // Any answer other than the exact expected word, or the end of input, counts as no
        // permission to go on.
        return std::getline(std::cin, got) && got == answer;
    }

    // The connection check reconnects a lost session; the offline file is then stored.
    void recover()
    {
        bool reconnected = false;
        // Up to 600 checks 100 ms apart gives a restarting server about a minute, after which
        // recover moves on without a reconnect.
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (f_check_database_connection(QStringLiteral("loadsim"), reconnected) == 1)
                break;
            QThread::msleep(100); // the server is starting again
        }
        if (reconnected)
            ++m_reconnects;
        // Stored entries count as replayed and a non-positive result adds nothing; whatever stays
        // in the file shows as offline-left in the report.
        if (QFile::exists(m_dir.filePath(kOffline))) {
            const int stored = f_offline(kOffline);
            if (stored > 0)
                m_replayed += stored;
        }
    }

    qint64 offlineBytes() const { return QFileInfo(m_dir.filePath(kOffline)).size(); }

    void record(const char* op, const QElapsedTimer& t)
    {
        // Nanoseconds are divided down to microseconds, the unit PhaseResult keeps.
        m_latencies[op].push_back(t.nsecsElapsed() / 1000);
    }

    bool failed(const char* op)
    {
        ++m_failures[op];
        return false;
    }

    int fail(const QString& why)
    {
        std::fprintf(stderr, "loadsim workstation %s: %s\n", qPrintable(m_plan.tag), qPrintable(why));
        // Status 2 and a line on stderr; no report lines are printed in this case.
        return 2;
    }

    void report()
    {
        for (const auto& [op, values] : m_latencies) {
            QString line = QStringLiteral("latency ") + QString::fromStdString(op);
            for (qint64 v : values)
                line += u' ' + QString::number(v);
            say(line);
        }
        for (const auto& [op, n] : m_failures)
            say(QStringLiteral("failed %1 %2").arg(QString::fromStdString(op)).arg(n));
        for (const auto& [key, n] : m_acked)
            say(QStringLiteral("acked %1 %2").arg(key).arg(n));
        for (const auto& [key, n] : m_uncertain)
            say(QStringLiteral("uncertain %1 %2").arg(key).arg(n));
        say(QStringLiteral("logged %1").arg(m_logged));
        say(QStringLiteral("audited %1").arg(m_audited));
        say(QStringLiteral("reconnects %1").arg(m_reconnects));
        say(QStringLiteral("replayed %1").arg(m_replayed));
        // This is 1 when the offline file still exists after the last recover, meaning some
        // entries could not be stored.
        say(QStringLiteral("offline-left %1").arg(QFile::exists(m_dir.filePath(kOffline)) ? 1 : 0));
    }

    static inline const QString kOffline = QStringLiteral("offline.log");

    WorkstationPlan m_plan;
    QTemporaryDir m_dir;
    std::map<std::string, std::vector<qint64>> m_latencies;
    std::map<std::string, int> m_failures;
    std::map<qint64, int> m_acked;
    std::map<qint64, int> m_uncertain;
    int m_logged = 0;
    int m_audited = 0;
    int m_reconnects = 0;
    int m_replayed = 0;
};

} // namespace

int runWorkstation(const WorkstationPlan& plan)
{
    return Workstation(plan).run();
}

} // namespace loadsim
