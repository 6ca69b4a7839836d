/*
 * Gives each test a fresh database, either a SQLite file in a temporary folder or a PostgreSQL
 * copy of a template that makeTemplate builds once per program over admin connections from
 * configureAdmin. templateName marks the template as made, and TemplateCleanup drops it after all
 * tests, while each TestDatabase drops its own copy. serverAnswers and serverSessionSettled poll a
 * server until it takes connections again or a session runs no transaction.
 */
#include "platform/sql/tests/SqlTestDatabase.h"

#include "platform/sql/PgClusterSettings.h"
#include "platform/sql/Schema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

namespace sqltest {

namespace {

// This stays empty until makeTemplate succeeds, so a failed attempt is tried again by the next
// PostgreSQL TestDatabase, and TearDown drops nothing.
QString templateName;
int counter = 0;

// Drops the program's template database when the tests are done.
class TemplateCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (templateName.isEmpty())
            return;
        sql::Transaction admin;
        configureAdmin(admin);
        // What cannot be dropped goes with the throwaway cluster at the end of the run.
        if (admin.connect())
            (void)admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(templateName));
    }
};

// Registering at static initialisation makes gtest run TearDown once after all tests; gtest owns
// the environment from here.
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new TemplateCleanup);

bool makeTemplate(QString& error)
{
    if (!templateName.isEmpty())
        return true;
    // The process id and a random number keep test programs running at once on the same cluster
    // from sharing a template name.
    const QString name = QStringLiteral("rt_tmpl_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    sql::Transaction admin;
    configureAdmin(admin);
    if (!admin.connect() || !admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        error = admin.SQLErrText;
        return false;
    }
    sql::Transaction t;
    configureAdmin(t, name);
    // The schema goes in as one transaction, and the name is recorded only after its commit
    // succeeds.
    t.AutoCommit = false;
    if (!t.connect() || !sql::Schema::install(t, true) || !t.commit()) {
        error = t.SQLErrText;
        return false;
    }
    t.disconnect();
    templateName = name;
    return true;
}

} // namespace

const char* kindName(Kind kind)
{
    return kind == Kind::Sqlite ? "SQLite" : "PostgreSQL";
}

const PgServer& pgServer()
{
    // Read once on first use; the cluster counts as available only when both host and port are
    // set, and otherwise PostgreSQL databases report "no PostgreSQL cluster".
    static const PgServer server = [] {
        PgServer s;
        const QHash<QString, QString> v = sql::pgClusterSettings();
        s.host = v.value(QStringLiteral("RT_PG_HOST"));
        s.port = v.value(QStringLiteral("RT_PG_PORT"));
        s.user = v.value(QStringLiteral("RT_PG_USER"));
        s.password = v.value(QStringLiteral("RT_PG_PASSWORD"));
        s.available = !s.host.isEmpty() && !s.port.isEmpty();
        return s;
    }();
    return server;
}

bool serverAnswers(const TestDatabase& db, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        sql::Transaction probe;
        db.configure(probe);
        if (probe.connect())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The pid's row counts while its state is anything but idle (a NULL state included, by IS DISTINCT
// FROM) or it still holds a transaction id. A pid gone from pg_stat_activity counts 0, so an ended
// session is settled too, and a failed read just retries until the deadline.
bool serverSessionSettled(sql::Transaction& probe, qint64 pid, int timeoutMs)
{
    // Each read runs on its own, so each sees the server's activity anew.
    const QString running = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid "
                                           "AND (state IS DISTINCT FROM 'idle' OR backend_xid IS NOT NULL)");
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QVariant n;
        if (probe.selectInto(running, { pid }, { &n }) && n.toLongLong() == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void configureAdmin(sql::Transaction& t, const QString& database)
{
    const PgServer& s = pgServer();
    t.DBMS = QStringLiteral("PostgreSQL");
    t.ServerName = s.host;
    t.Database = database;
    t.LogID = s.user;
    t.LogPass = s.password;
    t.DBParm = QStringLiteral("port=%1").arg(s.port);
    t.AutoCommit = true;
}

TestDatabase::TestDatabase(Kind kind)
    : m_kind(kind)
{
    if (kind == Kind::Sqlite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_name = m_dir->filePath(QStringLiteral("workstation.db"));
        m_ok = m_dir->isValid();
        return;
    }
    if (!pgServer().available) {
        m_error = QStringLiteral("no PostgreSQL cluster");
        return;
    }
    if (!makeTemplate(m_error))
        return;
    // ++counter numbers the copies, so the third PostgreSQL database of the program is the
    // template's name followed by _t3.
    m_name = QStringLiteral("%1_t%2").arg(templateName).arg(++counter);
    sql::Transaction admin;
    configureAdmin(admin);
    // A file copy of the small template is about twice as fast as the default copy through the
    // write-ahead log, and the throwaway cluster runs without fsync, so its checkpoint costs little.
    m_ok = admin.connect()
        && admin.execute(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_name, templateName));
    if (!m_ok)
        m_error = admin.SQLErrText;
}

TestDatabase::~TestDatabase()
{
    // Only a PostgreSQL database that was created is dropped; the SQLite file goes with m_dir.
    if (m_kind == Kind::Postgres && m_ok) {
        sql::Transaction admin;
        configureAdmin(admin);
        // What cannot be dropped goes with the throwaway cluster at the end of the run.
        if (admin.connect())
            (void)admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
}

void TestDatabase::configure(sql::Transaction& t) const
{
    if (m_kind == Kind::Sqlite) {
        t.DBMS = QStringLiteral("SQLite");
        t.Database = m_name;
    } else {
        configureAdmin(t, m_name);
    }
    // Both backends get AutoCommit off here, unlike configureAdmin, so a test's changes stay until
    // it commits.
    t.AutoCommit = false;
}

} // namespace sqltest
