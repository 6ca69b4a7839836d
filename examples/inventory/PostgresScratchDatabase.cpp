#include "examples/inventory/PostgresScratchDatabase.h"

#include "platform/sql/PgClusterSettings.h"
#include "platform/sql/Schema.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace {

void configure(sql::Transaction& t, const InventoryDatabase& p, const QString& database, bool autoCommit)
{
    t.setConnection(p);
    t.Database = database;
    t.AutoCommit = autoCommit;
}

} // namespace

PostgresScratchDatabase::~PostgresScratchDatabase()
{
    if (!m_created)
        return;
    // Without FORCE: the server refuses to drop a database while any other session is connected
    // to it, in the same step as it drops, so no workstation that joined it loses its work. The
    // count first spares the way out the seconds the server waits for those sessions to end before
    // it refuses; a workstation that joins between the count and the drop still makes it refuse.
    sql::Transaction admin;
    configure(admin, m_profile, QStringLiteral("postgres"), true);
    QVariant sessions;
    const bool counted = admin.connect()
        && admin.selectInto(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ?"),
            { m_profile.database }, { &sessions });
    const bool othersConnected = counted && sessions.toInt() > 0;
    if (counted && !othersConnected
        && admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_profile.database)))
        return;
    const QString why = othersConnected
        ? QStringLiteral("other workstations are still connected to it (%1 session(s))").arg(sessions.toInt())
        : admin.SQLErrText;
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
    sql::Transaction admin;
    configure(admin, m_profile, QStringLiteral("postgres"), true);
    if (!admin.connect() || !admin.execute(QStringLiteral("CREATE DATABASE %1").arg(m_profile.database))) {
        error = admin.SQLErrText;
        return false;
    }
    m_created = true;
    sql::Transaction t;
    configure(t, m_profile, m_profile.database, false);
    if (!t.connect() || !sql::Schema::install(t, true) || !t.commit()) {
        error = t.SQLErrText;
        return false;
    }
    t.disconnect();
    return true;
}
