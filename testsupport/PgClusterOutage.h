#pragma once
// A real outage of the throwaway PostgreSQL cluster, for the tests that run on a cluster of their
// own (scripts/pg-cluster.sh run): down() shuts the server down, so that every session ends and
// no new one can start; up() starts it again on the same port with the same data; restart() kills
// it at once, as a crash would, and starts it again (every session ends, the data stays).
// beginRestart() does the same without waiting for it, so that what the test does meanwhile meets
// the restart; restartDone() waits for its end. All go through the script, which knows how to run
// the server's tools. Header only.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace testsupport {

class PgClusterOutage {
public:
    // The state folder is the one of the env file named by RT_PG_ENV; the script is found below
    // RT_SOURCE_DIR, which every test's environment holds.
    PgClusterOutage()
        : m_state(QFileInfo(qEnvironmentVariable("RT_PG_ENV")).absolutePath())
        , m_script(
              QDir(qEnvironmentVariable("RT_SOURCE_DIR")).filePath(QStringLiteral("scripts/pg-cluster.sh")))
    {
    }

    // False when the test does not run on a cluster of its own that it may stop.
    bool available() const
    {
        return !qEnvironmentVariableIsEmpty("RT_PG_ENV") && QFileInfo::exists(m_script)
            && QFileInfo::exists(m_state + QStringLiteral("/env"));
    }

    bool down(QString* error = nullptr) const { return run(QStringLiteral("down"), error); }
    bool up(QString* error = nullptr) const { return run(QStringLiteral("up"), error); }
    bool restart(QString* error = nullptr) const { return run(QStringLiteral("restart"), error); }

    void beginRestart()
    {
        m_restart.start(QStringLiteral("bash"), { m_script, QStringLiteral("restart"), m_state });
    }
    bool restartDone(QString* error = nullptr) { return finished(m_restart, error); }

    // The server's main process (the first line of postmaster.pid in its data folder), 0 when
    // it cannot be read: the process a test stops to play a server that no longer answers.
    qint64 postmasterPid() const
    {
        QFile env(m_state + QStringLiteral("/env"));
        if (!env.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : env.readAll().split('\n')) {
            if (!line.startsWith("RT_PG_DATADIR="))
                continue;
            QFile pidFile(QString::fromUtf8(line.mid(14)).trimmed() + QStringLiteral("/postmaster.pid"));
            if (pidFile.open(QIODevice::ReadOnly))
                return pidFile.readLine().trimmed().toLongLong();
        }
        return 0;
    }

private:
    bool run(const QString& verb, QString* error) const
    {
        QProcess script;
        script.start(QStringLiteral("bash"), { m_script, verb, m_state });
        return finished(script, error);
    }
    static bool finished(QProcess& script, QString* error)
    {
        const bool ok = script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit
            && script.exitCode() == 0;
        if (!ok && error)
            *error = QString::fromUtf8(script.readAllStandardError()).trimmed();
        return ok;
    }

    QString m_state;
    QString m_script;
    QProcess m_restart;
};

} // namespace testsupport
