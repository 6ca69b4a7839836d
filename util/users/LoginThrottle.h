#pragma once
// The limit on wrong passwords at one workstation: a login guessed at machine speed must not be
// possible. The first kFreeTries wrong user IDs or passwords in a row cost nothing; after them each
// further try waits: kFirstWaitSeconds after the last refusal, doubling with every further one, at
// most kLongestWaitSeconds. While a wait runs no login is checked at all. A login that gets in
// (the right password) starts the count again; a login that could not be checked (the database
// was not reachable) counts for nothing.
//
// The count belongs to the workstation, not to a user (so that nobody can lock another user
// out), and lives in the machine-wide registry below the application's key (section "login"),
// so that starting the program again does not start the count again. Time is the workstation's
// clock (rt::Today/rt::Now); should it go back, the wait is over.

#include <QString>

class LoginThrottle {
public:
    static constexpr int kFreeTries = 3;
    static constexpr int kFirstWaitSeconds = 5;
    static constexpr int kLongestWaitSeconds = 300;

    // The wait that `refusedInARow` refusals ask for, in seconds.
    static int waitAfter(int refusedInARow);

    // Seconds the next try must still wait (0: it may be checked now).
    int secondsToWait() const;
    int refusedInARow() const;
    void refused();
    void loggedIn();

    // The refusal a try gets while it must wait.
    static QString waitMessage(int seconds);
};
