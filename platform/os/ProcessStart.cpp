/*
 * Wraps QProcess for two ways of starting a program: detached with standard input from the null
 * device, or run to its end with standard output collected and standard error passed through to
 * this process's.
 */
#include "platform/os/ProcessStart.h"

#include <QProcess>

namespace os {

bool StartDetached(
    const QString& program, const QStringList& arguments, const QString& workingDirectory, qint64* pid)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

RunResult RunAndWait(
    const QString& program, const QStringList& arguments, int timeoutMs, const QString& workingDirectory)
{
    RunResult result;
    if (program.isEmpty())
        return result;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments, QIODevice::ReadOnly);
    // A negative timeout becomes -1, QProcess's wait without limit, and the same limit applies
    // separately to starting and to finishing.
    if (!process.waitForStarted(timeoutMs < 0 ? -1 : timeoutMs))
        return result;
    result.started = true;
    process.closeWriteChannel();
    // On a timeout the child is killed and given one second to end, and the output it wrote is
    // still returned, with finished false and exitCode -1.
    if (!process.waitForFinished(timeoutMs < 0 ? -1 : timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.standardOutput = process.readAllStandardOutput();
        return result;
    }
    result.standardOutput = process.readAllStandardOutput();
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

} // namespace os
