#include "examples/inventory/PostgresScratchDatabase.h"

#include "examples/inventory/InventoryData.h"

#include "util/globals.h"

#include "platform/sql/DbCondition.h"
#include "platform/sql/PgClusterSettings.h"
#include "platform/sql/Schema.h"
#include "platform/sql/WaitLimits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

namespace {

// The table of the workstations on a scratch database. Only create() makes it: a database that
// has it was made as a scratch one.
const QString kWorkstations = QStringLiteral("scratch_workstation");

// How often a leave looks again whether a session of its own has ended.
constexpr int kOwnSessionPollMs = 50;

std::function<void()>& leaveWaitStep()
{
    static std::function<void()> step;
    return step;
}

void configure(
    sql::Transaction& t, const sql::ConnectionSettings& p, const QString& database, bool autoCommit)
{
    t.setConnection(p);
    t.Database = database;
    t.AutoCommit = autoCommit;
}

// A token no other workstation draws: 128 random bits in hexadecimal.
QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString token;
    for (const quint32 w : words)
        token += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    return token;
}

// The name the sessions of this process carry on the server.
QString sessionName()
{
    return qEnvironmentVariable("PGAPPNAME");
}

// When a running process began, as a text that no later process of the same id on this machine
// has: the boot's id and the start in clock ticks since the boot (Linux's /proc). Empty when
// unknown, and for a process that has ended and is not yet reaped (a zombie).
QString processStart(qint64 pid)
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
        return QString();
    // The name in parentheses may hold blanks: the fields are counted after its closing one, the
    // start being the 22nd field of the line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartAfterName = 22 - 3;
    if (fields.size() <= kStartAfterName || fields[0] == "Z" || fields[0] == "X")
        return QString();
    return QString::fromLatin1(boot.readAll().trimmed() + '/' + fields[kStartAfterName]);
}

// Whether the record of a workstation of this host, process `pid` begun at `started`, stands for a
// process that no longer runs. A record without a start counts as ended only when no process has
// the id.
bool endedWithoutLeaving(const QString& host, qint64 pid, const QString& started)
{
    if (host != QSysInfo::machineHostName() || pid <= 0)
        return false;
    if (!started.isEmpty())
        return processStart(pid) != started;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

ScratchLeaveWaitStep::ScratchLeaveWaitStep(std::function<void()> step)
{
    leaveWaitStep() = std::move(step);
}

ScratchLeaveWaitStep::~ScratchLeaveWaitStep()
{
    leaveWaitStep() = nullptr;
}

void ScratchLeaveWaitStep::run()
{
    if (leaveWaitStep())
        leaveWaitStep()();
}

PostgresScratchDatabase::PostgresScratchDatabase(const QString& folder)
    : m_folder(folder.isEmpty() ? QString() : QDir(folder).absolutePath())
{
    if (sessionName().isEmpty())
        qputenv("PGAPPNAME",
            QStringLiteral("inventory %1 on %2")
                .arg(QCoreApplication::applicationPid())
                .arg(QSysInfo::machineHostName())
                .left(63)
                .toUtf8());
}

PostgresScratchDatabase::~PostgresScratchDatabase()
{
    leave();
}

bool clusterDatabase(const QString& name, InventoryDatabase& profile, QString& error)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch()) {
        error
            = QStringLiteral("\"%1\" is no database name (letters, digits and \"_\", at most 63)").arg(name);
        return false;
    }
    const auto settings = sql::pgClusterSettings();
    if (!settings.contains(QStringLiteral("RT_PG_HOST"))
        || !settings.contains(QStringLiteral("RT_PG_PORT"))) {
        error = QStringLiteral(
            "no PostgreSQL cluster: set RT_PG_ENV, or run through scripts/pg-cluster.sh run");
        return false;
    }
    profile.dbms = QStringLiteral("PostgreSQL");
    profile.servername = settings.value(QStringLiteral("RT_PG_HOST"));
    profile.dbparm = QStringLiteral("port=%1").arg(settings.value(QStringLiteral("RT_PG_PORT")));
    profile.logid = settings.value(QStringLiteral("RT_PG_USER"));
    profile.logpassword = settings.value(QStringLiteral("RT_PG_PASSWORD"));
    profile.database = name;
    return true;
}

bool PostgresScratchDatabase::create(QString& error)
{
    // A name of digits only: it enters the CREATE and DROP statements as text.
    const QString name = QStringLiteral("rt_inventory_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    if (!clusterDatabase(name, m_profile, error))
        return false;
    {
        sql::Transaction admin;
        configure(admin, m_profile, QStringLiteral("postgres"), true);
        if (!admin.connect()
            || !admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_profile.database))) {
            error = admin.SQLErrText;
            return false;
        }
    }
    // The schema, the data, the table of workstations and this one's record are committed
    // together: nobody knows the name yet, and the table is never seen without its maker in it.
    configure(m_session, m_profile, m_profile.database, false);
    const bool made = m_session.connect() && sql::Schema::install(m_session, true)
        && m_session.execute(
            QStringLiteral("CREATE TABLE %1 (token text PRIMARY KEY, host text, folder text, "
                           "pid bigint NOT NULL, started text, joined timestamptz NOT NULL "
                           "DEFAULT now())")
                .arg(kWorkstations));
    if (made && record(error))
        return true;
    if (!made)
        error = m_session.SQLErrText;
    m_session.disconnect();
    drop(); // nobody else knows its name
    return false;
}

bool PostgresScratchDatabase::join(const QString& name, QString& error)
{
    InventoryDatabase profile;
    return clusterDatabase(name, profile, error) && enter(profile, error);
}

bool PostgresScratchDatabase::choose(const QString& name, QString& error)
{
    if (!clusterDatabase(name, m_profile, error))
        return false;
    m_dataToAdd = true;
    return true;
}

bool PostgresScratchDatabase::enter(const sql::ConnectionSettings& profile, QString& error)
{
    // A database chosen for this start gets the example's data once it is reached.
    if (std::exchange(m_dataToAdd, false) && !addInventoryData(m_profile, error))
        return false;
    if (!m_token.isEmpty()) {
        if (profile.database == m_profile.database
            && profile.servername.compare(m_profile.servername, Qt::CaseInsensitive) == 0)
            return true;
        error = QStringLiteral("this workstation is recorded on the database %1 already, not on %2")
                    .arg(m_profile.database, profile.database);
        return false;
    }
    static_cast<sql::ConnectionSettings&>(m_profile) = profile;
    const QString name = profile.database;
    configure(m_session, m_profile, name, false);
    if (!m_session.isPostgres())
        return true; // an embedded database is the workstation's own
    QVariant scratch;
    if (!m_session.connect()
        || !m_session.selectInto(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = "
                                                "current_schema() AND tablename = ?"),
            { kWorkstations }, { &scratch })) {
        error = QStringLiteral("cannot reach the database %1: %2").arg(name, m_session.SQLErrText.trimmed());
        m_session.disconnect();
        return false;
    }
    if (scratch.toInt() == 0) {
        m_session.disconnect(); // not a scratch database: no record, and it is never dropped
        return true;
    }
    if (record(error))
        return true;
    error = QStringLiteral("cannot record this workstation in %1, a scratch database that the last "
                           "workstation out drops, so it does not work on it: %2")
                .arg(name, error);
    m_session.disconnect();
    return false;
}

bool PostgresScratchDatabase::takeOutEarlierRuns()
{
    if (m_folder.isEmpty())
        return true;
    const QString host = QSysInfo::machineHostName();
    QVariant records;
    if (!m_session.selectInto(QStringLiteral("SELECT string_agg(concat_ws(chr(31), token, pid, "
                                             "coalesce(started, '')), chr(30)) FROM %1 WHERE host = ? AND "
                                             "folder = ?")
                                  .arg(kWorkstations),
            { host, m_folder }, { &records }))
        return false;
    // This process's own from the folder as well: a run of it whose leave could not take it out.
    const qint64 self = QCoreApplication::applicationPid();
    const QString selfStarted = processStart(self);
    for (const QString& record : records.toString().split(QChar(30), Qt::SkipEmptyParts)) {
        const QStringList f = record.split(QChar(31));
        if (f.size() < 3)
            continue;
        const qint64 pid = f[1].toLongLong();
        const bool own = pid == self && !selfStarted.isEmpty() && f[2] == selfStarted;
        if (!own && !endedWithoutLeaving(host, pid, f[2]))
            continue;
        if (!m_session.execute(QStringLiteral("DELETE FROM %1 WHERE token = ?").arg(kWorkstations), { f[0] }))
            return false;
    }
    return true;
}

bool PostgresScratchDatabase::record(QString& error)
{
    const QString token = newToken();
    if (!takeOutEarlierRuns()
        || !m_session.execute(
            QStringLiteral("INSERT INTO %1 (token, host, folder, pid, started) VALUES (?, ?, ?, ?, ?)")
                .arg(kWorkstations),
            { token, QSysInfo::machineHostName(), m_folder, QCoreApplication::applicationPid(),
                processStart(QCoreApplication::applicationPid()) })
        || !m_session.commit()) {
        error = m_session.SQLErrText.trimmed();
        m_session.rollback();
        return false;
    }
    m_token = token;
    return true;
}

bool PostgresScratchDatabase::leave()
{
    if (m_token.isEmpty())
        return false;
    const QString token = std::exchange(m_token, QString());
    // A session of its own for the leave: the one held since the join may have been cut.
    m_session.disconnect();
    sql::Transaction t;
    configure(t, m_profile, m_profile.database, false);
    // The lock before the delete, whose own lock on the table it would otherwise have to raise,
    // as another workstation leaving at once would too: the two would deadlock. Under it, what is
    // counted is what the drop decides on, and a joiner's record waits for the commit.
    QVariant others;
    QVariant who;
    const bool left = t.connect()
        && t.execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(kWorkstations))
        && t.execute(QStringLiteral("DELETE FROM %1 WHERE token = ?").arg(kWorkstations), { token })
        && t.selectInto(QStringLiteral("SELECT count(*), string_agg(concat_ws(chr(31), coalesce(host, ''), "
                                       "pid, to_char(joined, 'YYYY-MM-DD HH24:MI'), coalesce(started, '')), "
                                       "chr(30) ORDER BY joined) FROM %1")
                            .arg(kWorkstations),
            {}, { &others, &who })
        && t.commit();
    if (!left) {
        // A database dropped meanwhile (by hand, or by a workstation that took this one's record
        // for a dead one's) holds nothing to take out or drop: saying it is left would be untrue.
        if (t.SQLErrKind == rt::DbErrorKind::DatabaseGone || t.SQLDBCode == sql::code::kNoDatabase)
            std::fprintf(stderr,
                "inventory: the database %s is gone already, so there is nothing to drop: %s\n",
                qPrintable(m_profile.database), qPrintable(t.SQLErrText.trimmed()));
        else
            sayLeft(QStringLiteral("this workstation's record could not be taken out of it (%1)")
                        .arg(t.SQLErrText.trimmed()));
        return false;
    }
    t.disconnect();
    if (others.toInt() > 0) {
        sayLeft(othersStill(others.toInt(), who.toString()));
        return false;
    }
    return drop();
}

QString PostgresScratchDatabase::othersStill(int count, const QString& records) const
{
    QStringList still, ended;
    for (const QString& record : records.split(QChar(30), Qt::SkipEmptyParts)) {
        const QStringList f = record.split(QChar(31));
        if (f.size() < 4)
            continue;
        const QString who = QStringLiteral("%1 (process %2, joined %3)").arg(f[0], f[1], f[2]);
        (endedWithoutLeaving(f[0], f[1].toLongLong(), f[3]) ? ended : still) << who;
    }
    QStringList parts;
    if (!still.isEmpty() || ended.isEmpty())
        parts << QStringLiteral("%1 other workstation(s) joined it and have not left: %2")
                     .arg(ended.isEmpty() ? count : int(still.size()))
                     .arg(still.join(QStringLiteral("; ")));
    if (!ended.isEmpty())
        parts << QStringLiteral("%1 workstation(s) of this host ended without leaving (the process no longer "
                                "runs), and the record of each keeps it: %2")
                     .arg(ended.size())
                     .arg(ended.join(QStringLiteral("; ")));
    return parts.join(QStringLiteral("; and "));
}

bool PostgresScratchDatabase::drop()
{
    // Without FORCE: the server refuses to drop a database while any session is connected to it,
    // in the same step as it drops, so a workstation that joined since the count keeps it. A
    // session of this process whose server process is still ending (it was slow, or stopped, as
    // the connection closed) is waited for first, within the connection's answer wait.
    sql::Transaction admin;
    configure(admin, m_profile, QStringLiteral("postgres"), true);
    if (!admin.connect()) {
        sayLeft(admin.SQLErrText.trimmed());
        return false;
    }
    sql::WaitLimits limits;
    QString options, refused;
    if (!sql::WaitLimits::take(m_profile.dbparm, limits, options, refused))
        limits = sql::WaitLimits {};
    const QDeadlineTimer deadline(limits.answerWaitMs);
    QVariant own, pids;
    const auto ownSessions = [&] {
        return admin.selectInto(QStringLiteral("SELECT count(*), string_agg(pid::text, ', ') FROM "
                                               "pg_stat_activity WHERE datname = ? AND application_name = ?"),
                   { m_profile.database, sessionName() }, { &own, &pids })
            && own.toInt() > 0;
    };
    if (ownSessions()) {
        std::fprintf(stderr,
            "inventory: a session of this workstation on the database %s (server process %s) is still "
            "ending; the database goes once it has, after at most %s seconds.\n",
            qPrintable(m_profile.database), qPrintable(pids.toString()),
            qPrintable(QString::number(limits.answerWaitMs / 1000.0)));
        ScratchLeaveWaitStep::run();
        while (ownSessions() && !deadline.hasExpired())
            QThread::msleep(kOwnSessionPollMs);
    }
    if (admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_profile.database)))
        return true;
    const QString why = admin.SQLErrText.trimmed();
    if (ownSessions())
        sayLeft(QStringLiteral("a session of this workstation on it (server process %1) had not ended "
                               "after %2 seconds, and the server refuses to drop a database in use (%3)")
                    .arg(pids.toString())
                    .arg(limits.answerWaitMs / 1000.0)
                    .arg(why));
    else
        sayLeft(why);
    return false;
}

void PostgresScratchDatabase::sayLeft(const QString& why) const
{
    const auto settings = sql::pgClusterSettings();
    std::fprintf(stderr,
        "inventory: the database %s is left on the server: %s. Drop it when no workstation uses it any "
        "more: psql -h %s -p %s -U %s -d postgres -c 'DROP DATABASE %s' (the password is RT_PG_PASSWORD "
        "of the cluster's settings); it also goes when the cluster is stopped (scripts/pg-cluster.sh "
        "stop).\n",
        qPrintable(m_profile.database), qPrintable(why), qPrintable(m_profile.servername),
        qPrintable(settings.value(QStringLiteral("RT_PG_PORT"))), qPrintable(m_profile.logid),
        qPrintable(m_profile.database));
}

void leaveInventoryDatabase(PostgresScratchDatabase& workstation) noexcept
{
    sqlca.disconnect();
    if (workstation.leave())
        noteDatabaseGone(workstation.profile());
}
