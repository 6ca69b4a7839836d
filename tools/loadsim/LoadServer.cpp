/*
 * Reads the shared server's settings, fills a transaction with them, and restarts the server
 * through the cluster script named by PG_CLUSTER_SCRIPT.
 */
#include "tools/loadsim/LoadServer.h"

#include "platform/sql/PgClusterSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

namespace loadsim {

LoadServer LoadServer::fromEnvironment()
{
    const QHash<QString, QString> v = sql::pgClusterSettings();
    LoadServer s;
    const QString envFile = qEnvironmentVariable("RT_PG_ENV");
    // stateDir stays empty unless RT_PG_ENV names a file that exists, and killAndRestart refuses
    // to run without it.
    if (!envFile.isEmpty() && QFile::exists(envFile))
        s.stateDir = QFileInfo(envFile).absolutePath();
    s.host = v.value(QStringLiteral("RT_PG_HOST"));
    s.port = v.value(QStringLiteral("RT_PG_PORT"));
    s.user = v.value(QStringLiteral("RT_PG_USER"));
    s.password = v.value(QStringLiteral("RT_PG_PASSWORD"));
    return s;
}

void LoadServer::configure(sql::Transaction& t, const QString& database, bool admin) const
{
    t.DBMS = QStringLiteral("PostgreSQL");
    t.ServerName = host;
    t.Database = database;
    t.LogID = user;
    t.LogPass = password;
    // The port travels in DBParm, for example "port=5432"; only admin connections commit each
    // statement on their own.
    t.DBParm = QStringLiteral("port=%1").arg(port);
    t.AutoCommit = admin;
}

bool LoadServer::killAndRestart(QString& error) const
{
    if (stateDir.isEmpty()) {
        error
            = QStringLiteral("--restart needs the server's env file (RT_PG_ENV) from scripts/pg-cluster.sh");
        return false;
    }
    QProcess script;
    script.start(
        QStringLiteral("bash"), { QStringLiteral(PG_CLUSTER_SCRIPT), QStringLiteral("restart"), stateDir });
    // Waits at most two minutes; a timeout, a crash or a non-zero exit all return false with the
    // script's standard error.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0) {
        error = QString::fromUtf8(script.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace loadsim
