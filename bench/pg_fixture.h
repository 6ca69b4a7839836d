#pragma once
// The server side of the benchmarks that set the database layer against plain libpq calls: the
// throwaway cluster's settings (exported by scripts/pg-cluster.sh run), a raw connection to its
// maintenance database, and the transaction object's profile for the same database.

#include "platform/sql/Transaction.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <libpq-fe.h>

namespace bench_pg {

// Qt's driver plugins load only under an application object.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_pg";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

inline QByteArray setting(const char* name)
{
    return qgetenv(name);
}

inline bool haveServer()
{
    return !setting("RT_PG_HOST").isEmpty() && !setting("RT_PG_PORT").isEmpty();
}

inline PGconn* connectRaw()
{
    const QByteArray info = "host=" + setting("RT_PG_HOST") + " port=" + setting("RT_PG_PORT")
        + " user=" + setting("RT_PG_USER") + " password=" + setting("RT_PG_PASSWORD") + " dbname=postgres";
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("connect: %s", PQerrorMessage(conn));
    return conn;
}

// Connects the transaction to the same database.
inline void configure(sql::Transaction& t)
{
    t.DBMS = QStringLiteral("PostgreSQL");
    t.ServerName = QString::fromUtf8(setting("RT_PG_HOST"));
    t.Database = QStringLiteral("postgres");
    t.LogID = QString::fromUtf8(setting("RT_PG_USER"));
    t.LogPass = QString::fromUtf8(setting("RT_PG_PASSWORD"));
    t.DBParm = QStringLiteral("port=%1").arg(QString::fromUtf8(setting("RT_PG_PORT")));
    if (!t.connect())
        qFatal("connect: %s", qPrintable(t.SQLErrText));
}

} // namespace bench_pg
