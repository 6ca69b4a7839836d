#pragma once
// Starts tools/cabsim on a pseudo-terminal for an end-to-end test and stops it again.

#include <QProcess>
#include <QString>
#include <QStringList>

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
};
