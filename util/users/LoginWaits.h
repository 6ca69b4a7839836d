#pragma once
// The counts behind the limit on wrong passwords at one workstation, and their text form. Pure
// logic: no file, no clock of its own (times are seconds since the epoch, handed in), nothing here
// throws.
//
// The count is kept per user id, so that one user's typing mistakes never make the next user wait:
// the first kFreeTries wrong passwords in a row for one id cost nothing; after them each further try
// for that id waits kFirstWaitSeconds after its last refusal, doubling with every further refusal,
// at most kLongestWaitSeconds. The right password for an id starts its count again. An id is counted
// as typed, trimmed and in upper case (the login takes a user name in any letter case), and kept
// only as its SHA-256, so the store never holds a password typed into the user id box by mistake.
//
// Against guessing over many ids (one password tried on every user) the workstation has a ceiling of
// its own: kWorkstationFreeTries wrong passwords in a row for any ids, with no login getting in
// between, make every try at the workstation wait, by the same steps. A try waits for the longer of
// the two waits that apply to it.
//
// Should the clock go back behind a refusal, its wait is over.
//
// Text form (one line each, fields split by one blank, "\n" after every line):
//   loginwaits 1
//   workstation <refused in a row> <last refusal>
//   id <64 lower-case hex digits> <refused in a row> <last refusal>
// The reader takes the whole lines within the first kMaxTextBytes, of them kMaxUserIds id lines; a line that
// does not read (unknown word, a field out of range, a key not of 64 hex digits) is passed over, and a text
// without the first line counts as empty. Counts above kMaxCount are read as kMaxCount.

#include <QByteArray>
#include <QString>

#include <map>

class LoginWaits {
public:
    static constexpr int kFreeTries = 3;
    static constexpr int kWorkstationFreeTries = 10;
    static constexpr int kFirstWaitSeconds = 5;
    static constexpr int kLongestWaitSeconds = 300;
    // Ids kept at once: a new id beyond them pushes out the one refused longest ago.
    static constexpr int kMaxUserIds = 256;
    static constexpr qsizetype kMaxTextBytes = 64 * 1024;
    static constexpr int kMaxCount = 1000000;

    struct Wait {
        int seconds = 0;
        bool workstation = false; // the workstation's ceiling, not the id's own count, sets it
    };

    // The wait after `refusedInARow` refusals of which `freeTries` cost nothing, in seconds.
    static int waitAfter(int refusedInARow, int freeTries);

    // What a try for userId must still wait at `now`.
    Wait waitFor(const QString& userId, qint64 now) const;
    int refusedInARow(const QString& userId) const;
    int refusedAtWorkstation() const { return m_workstation.refused; }

    void refused(const QString& userId, qint64 now);
    void loggedIn(const QString& userId);

    QByteArray toText() const;
    static LoginWaits fromText(const QByteArray& text);

private:
    struct Count {
        int refused = 0;
        qint64 last = 0; // seconds since the epoch
    };
    static QByteArray keyOf(const QString& userId);
    static int remaining(const Count& count, int freeTries, qint64 now);

    std::map<QByteArray, Count> m_ids;
    Count m_workstation;
};
