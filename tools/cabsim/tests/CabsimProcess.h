#pragma once
// Starts tools/cabsim on a pseudo-terminal for an end-to-end test and stops it again; in between a test
// can make the line fall silent and speak again, or kill the cabinet outright.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <signal.h>

class CabsimProcess {
public:
    // False when the program did not start or did not name its terminal within a few seconds.
    bool Start(const QStringList& arguments)
    {
        process.setProgram(QStringLiteral(CABSIM_PATH));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        if (!process.waitForStarted(5000))
            return false;
        while (process.waitForReadyRead(5000) || process.canReadLine()) {
            while (process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
                if (line.startsWith("cabsim: ")) {
                    path = line.mid(8);
                    return true;
                }
            }
        }
        return false;
    }
    // The line falls silent (SIGUSR1) or speaks again (SIGUSR2); true once the cabinet says it holds.
    bool Silence() { return Signal(SIGUSR1, QStringLiteral("cabsim: silent")); }
    bool Speak() { return Signal(SIGUSR2, QStringLiteral("cabsim: speaking")); }
    // The cabinet dies at once, without closing anything itself (SIGKILL).
    bool Kill()
    {
        process.kill();
        return process.waitForFinished(5000);
    }

    ~CabsimProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
    }
    QString path;
    QProcess process;

private:
    bool Signal(int signal, const QString& announcement)
    {
        if (process.state() != QProcess::Running || ::kill(pid_t(process.processId()), signal) != 0)
            return false;
        while (process.canReadLine() || process.waitForReadyRead(5000)) {
            while (process.canReadLine())
                if (QString::fromLocal8Bit(process.readLine()).trimmed() == announcement)
                    return true;
        }
        return false;
    }
};
