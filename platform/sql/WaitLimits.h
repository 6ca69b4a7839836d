#pragma once
// How long a workstation waits for its database: two connection settings in DBParm, beside the
// driver's own options, separated by ";" like them ("port=5432;lock_wait=5;answer_wait=20").
//  - lock_wait: the seconds a statement waits for what another connection holds for a change of
//    its own (PostgreSQL: a row; SQLite: the database file). The statement then fails as busy
//    (54), alone: the transaction and its earlier work go on. Default 10.
//  - answer_wait (PostgreSQL): the seconds the server may work on one statement before it ends it
//    itself; a server that sends nothing for kGiveUpAfterMs more than that is given up, and the
//    statement fails as a lost connection (3113), as with a server that refuses. It also bounds a
//    connect, unless DBParm gives libpq's own connect_timeout. Default 30.
// A value is a number of seconds (fractions allowed) from kShortestMs to kLongestMs; anything
// else is refused with a text that names the setting. lock_wait must be shorter than answer_wait:
// the server counts a statement's wait for a held row as its work, and a longer lock wait would end
// a save as a statement that ran too long rather than as busy. Both given the other way round are
// refused, naming both; where one of them is left out, its default gives way to the other (a
// lock_wait of at most half the given answer_wait, an answer_wait of at least twice the given
// lock_wait, each kept within the range; one that leaves the other no room there is refused).
// Keys are matched without regard to case and blanks around them; the drivers, which refuse keys
// they do not know, get DBParm without these two. Nothing here throws.

#include <QString>

namespace sql {

struct WaitLimits {
    static constexpr int kDefaultLockWaitMs = 10000;
    static constexpr int kDefaultAnswerWaitMs = 30000;
    static constexpr int kShortestMs = 100;
    static constexpr int kLongestMs = 3600 * 1000;
    // A server that has ended a statement at answer_wait answers at once; silence beyond this
    // means it no longer answers at all.
    static constexpr int kGiveUpAfterMs = 2000;

    int lockWaitMs = kDefaultLockWaitMs;
    int answerWaitMs = kDefaultAnswerWaitMs;

    // Takes the limits out of `dbParm`: true with the limits and the driver's options (the other
    // parts, unchanged and in their order), false with `error` when a limit is not a number of
    // seconds in range.
    static bool take(const QString& dbParm, WaitLimits& limits, QString& driverOptions, QString& error);
};

} // namespace sql
