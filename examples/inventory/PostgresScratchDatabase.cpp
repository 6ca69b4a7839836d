#include "examples/inventory/PostgresScratchDatabase.h"

#include "testsupport/PgClusterSettings.h"

#include "platform/sql/Schema.h"
#include "platform/sql/Transaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>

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
    sql::Transaction admin;
    configure(admin, m_profile, QStringLiteral("postgres"), true);
    if (admin.connect())
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_profile.database));
}

bool PostgresScratchDatabase::create(QString& error)
{
    const auto settings = testsupport::pgClusterSettings();
    if (!settings.contains(QStringLiteral("RT_PG_HOST"))
        || !settings.contains(QStringLiteral("RT_PG_PORT"))) {
        error = QStringLiteral(
            "no PostgreSQL cluster: set RT_PG_ENV, or run through scripts/pg-cluster.sh run");
        return false;
    }
    m_profile.dbms = QStringLiteral("PostgreSQL");
    m_profile.servername = settings.value(QStringLiteral("RT_PG_HOST"));
    m_profile.dbparm = QStringLiteral("port=%1").arg(settings.value(QStringLiteral("RT_PG_PORT")));
    m_profile.logid = settings.value(QStringLiteral("RT_PG_USER"));
    m_profile.logpassword = settings.value(QStringLiteral("RT_PG_PASSWORD"));
    // A name of digits only: it enters the CREATE and DROP statements as text.
    m_profile.database = QStringLiteral("rt_inventory_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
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
