#include "examples/inventory/PostgresScratchDatabase.h"

#include "util/globals.h"

#include "platform/sql/PgClusterSettings.h"
#include "platform/sql/Schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <cstdio>
#include <utility>

namespace {

// The table of the workstations on a scratch database. Only create() makes it: a database that
// has it was made as a scratch one.
const QString kWorkstations = QStringLiteral("scratch_workstation");

void configure(sql::Transaction& t, const InventoryDatabase& p, const QString& database, bool autoCommit)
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

} // namespace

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
        && m_session.execute(QStringLiteral("CREATE TABLE %1 (token text PRIMARY KEY, host text, pid bigint "
                                            "NOT NULL, joined timestamptz NOT NULL DEFAULT now())")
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
    if (!clusterDatabase(name, m_profile, error))
        return false;
    configure(m_session, m_profile, name, false);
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

bool PostgresScratchDatabase::record(QString& error)
{
    const QString token = newToken();
    if (!m_session.execute(
            QStringLiteral("INSERT INTO %1 (token, host, pid) VALUES (?, ?, ?)").arg(kWorkstations),
            { token, QSysInfo::machineHostName(), QCoreApplication::applicationPid() })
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
        && t.selectInto(
            QStringLiteral("SELECT count(*), string_agg(format('%s (process %s, joined %s)', host, "
                           "pid, to_char(joined, 'YYYY-MM-DD HH24:MI')), '; ' ORDER BY joined) "
                           "FROM %1")
                .arg(kWorkstations),
            {}, { &others, &who })
        && t.commit();
    if (!left) {
        sayLeft(QStringLiteral("this workstation's record could not be taken out of it (%1)")
                    .arg(t.SQLErrText.trimmed()));
        return false;
    }
    t.disconnect();
    if (others.toInt() > 0) {
        sayLeft(QStringLiteral("%1 other workstation(s) joined it and have not left: %2")
                    .arg(others.toInt())
                    .arg(who.toString()));
        return false;
    }
    return drop();
}

bool PostgresScratchDatabase::drop()
{
    // Without FORCE: the server refuses to drop a database while any session is connected to it,
    // in the same step as it drops, so a workstation that joined since the count keeps it.
    sql::Transaction admin;
    configure(admin, m_profile, QStringLiteral("postgres"), true);
    if (admin.connect()
        && admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_profile.database)))
        return true;
    sayLeft(admin.SQLErrText.trimmed());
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

void leaveInventoryDatabase(PostgresScratchDatabase& workstation, bool made) noexcept
{
    sqlca.disconnect();
    if (workstation.leave() || made)
        forgetInventoryDatabase(workstation.profile());
}
