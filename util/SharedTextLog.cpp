/*
 * Appends one line to a text log that several programs share. It first takes a lock file beside
 * the log, then rotates the log through its generations when TextLogRotation says its length calls
 * for it, then appends the line and releases the lock. The answer is always the length measured
 * before any rotation or writing, even when the lock could not be had.
 */
#include "util/SharedTextLog.h"

#include "util/LockedFileOpen.h"
#include "util/TextLogRotation.h"

#include "platform/os/LineFile.h"

#include <QFile>

#include <cstdio>

qint64 SharedTextLog::write(const QString& appPath, const QString& logFile, std::optional<int> generations,
    const std::optional<QString>& line)
{
    const QString log = TextLogRotation::logPath(appPath, logFile);
    const int lockHandle = LockedFileOpen::lockBeside(log);
    const qint64 length = os::FileLength(log);
    if (lockHandle <= 0)
        return length; // held by another program for too long: the line is lost
    if (TextLogRotation::needsRotation(length, generations)) {
        const auto steps = TextLogRotation::plan(appPath, logFile, generations, os::FileExists);
        for (const auto& step : steps) {
            if (step.kind == TextLogRotation::Step::Rename)
                std::rename(QFile::encodeName(step.from).constData(), QFile::encodeName(step.to).constData());
            else
                os::FileDelete(step.from);
        }
    }
    if (line) {
        const int h = os::FileOpen(log, os::FileMode::Append);
        if (h > 0) {
            os::FileWrite(h, *line);
            os::FileClose(h);
        }
    }
    os::FileClose(lockHandle);
    return length;
}
