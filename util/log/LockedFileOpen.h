#pragma once
// Opens a line-mode file with its exclusive lock, retrying for a short while when another
// program holds the lock. Several programs of one install folder share the text log and
// the offline error-log file; each holds the lock only for one line or one record, so a
// short wait is enough and a lost line becomes very unlikely, while a program that hangs
// with the lock cannot hang the others.

#include "platform/os/LineFile.h"

#include <functional>

class LockedFileOpen {
public:
    static constexpr int kRetryForMs = 2000;

    // A handle of os::FileOpen, or -1 when the file cannot be opened or stays locked.
    static int open(const QString& path, os::FileMode mode, int retryForMs = kRetryForMs);

    // Locks the empty lock file beside path (path + ".lock", made on first use) and answers its
    // handle; close it to unlock. A file that is renamed or replaced while it is in use (the text
    // log rotating, the offline file rewritten) is guarded by this lock, which stays put.
    static int lockBeside(const QString& path, int retryForMs = kRetryForMs);
    static QString lockPath(const QString& path) { return path + QStringLiteral(".lock"); }

    // Calls attempt until it succeeds, with growing pauses, for retryForMs at most; gives up at
    // once when stillWorthWaiting says a retry cannot help (a missing file does not appear by
    // waiting; only a lock goes away). Answers whether an attempt succeeded.
    static bool retry(const std::function<bool()>& attempt, const std::function<bool()>& stillWorthWaiting,
        int retryForMs = kRetryForMs);
};
