#pragma once
// Writes one line to the text log that every program of the install folder shares, and
// shifts the log into its generations once it has grown to the rotation size. Measuring,
// shifting and appending happen under one lock (a lock file beside the log, so the lock
// survives the log being renamed away), so two programs never rotate at once and a line
// lands whole in exactly one file, or (a full disk) not at all. A shift that cannot move a
// file stops there, so no generation is renamed over one that stayed: the log grows on and
// the next line tries again.
//
// A program keeps the lock file and the log open between lines, so that a line costs a lock,
// a look at the two names, one write and an unlock rather than two opens and two closes on
// every entry. Under the lock it checks that the names still lead to the files it holds: a log
// that another program rotated away, or a lock file that was removed, is opened afresh.

#include <QString>
#include <optional>

class SharedTextLog {
public:
    // Answers the log's length in bytes before the line (-1 when there was no log).
    // A null line still measures and rotates but writes nothing.
    static qint64 write(const QString& appPath, const QString& logFile, std::optional<int> generations,
        const std::optional<QString>& line);
};
