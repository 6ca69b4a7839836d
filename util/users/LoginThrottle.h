#pragma once
// The limit on wrong passwords at one workstation (its rules: LoginWaits.h), kept where every
// program of the workstation finds it, so that neither starting the program again nor a second
// program starts the counts again: the file "loginwaits" in the folder of the machine-wide
// registry store (registry::Registry::StorePath()).
//
// The file is input that other processes write. A change runs under the exclusive lock beside the
// file (LockedFileOpen::lockBeside): read the file, change the counts, replace the file whole
// (os::ReplaceFile), so two programs refusing at once both count, and a program killed while it
// writes leaves the counts of before, never a torn file. Reading takes no lock: the file is only
// ever replaced whole. A file that cannot be read counts as empty; a change that cannot be stored
// (the lock stays taken beyond kLockWaitMs, the folder cannot be written) answers false and the
// counts stay as they were.
//
// Times are instants (seconds since the epoch) from the clock below, so neither a time zone nor
// a change of daylight saving time moves a wait.

#include "util/users/LoginWaits.h"

#include <QString>

#include <functional>

class LoginThrottle {
public:
    // How long a change waits for the lock. Its holder keeps it only to read, write and flush the
    // small file, but a busy disk makes that slow, and a change that gives up loses its count.
    static constexpr int kLockWaitMs = 10000;

    static QString storePath();

    LoginWaits counts() const;
    LoginWaits::Wait waitFor(const QString& userId) const;
    bool refused(const QString& userId);
    bool loggedIn(const QString& userId);

    // The refusal a try gets while it must wait, and what the login window shows as the wait runs
    // down.
    static QString waitMessage(const LoginWaits::Wait& wait);

    // Test seam: the clock, in seconds since the epoch; an empty function restores the system's.
    using Clock = std::function<qint64()>;
    static void setClockForTesting(Clock clock);
    static qint64 now();

private:
    bool change(const std::function<void(LoginWaits&)>& apply);
};
