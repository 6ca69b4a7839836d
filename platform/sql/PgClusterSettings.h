#pragma once
// The settings of a PostgreSQL cluster that scripts/pg-cluster.sh starts: the RT_PG_* variables
// it exports, overridden by the lines of the env file named by RT_PG_ENV (which the script and
// the test suite's cluster fixture write). Header only: the inventory example's scratch database,
// the load test and the database tests read it alike.

#include <QFile>
#include <QHash>
#include <QString>

namespace sql {

inline QHash<QString, QString> pgClusterSettings()
{
    QHash<QString, QString> v;
    for (const char* key : { "RT_PG_HOST", "RT_PG_PORT", "RT_PG_USER", "RT_PG_PASSWORD" })
        if (qEnvironmentVariableIsSet(key))
            v.insert(QString::fromLatin1(key), qEnvironmentVariable(key));
    QFile file(qEnvironmentVariable("RT_PG_ENV"));
    if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                v.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
        }
    }
    return v;
}

} // namespace sql
