#pragma once
// A machine-wide named mutex: the stand-in for the Win32 named mutexes that serialise Brimlock's
// client calls and its log emission. Rules kept from the original:
// - one mutex per name for the whole machine (every process opening "ClientDbMutex" gets the same);
// - recursive for the owning thread: the owner may lock again and must unlock as often;
// - waits are infinite; a mutex whose holder died counts as free (the original's "abandoned" state,
//   which its callers treat as taken by them);
// Linux form: a robust, process-shared, recursive pthread mutex that lives in the name's lock file,
// mapped shared by every process that opens the name. Taking a free mutex (or re-entering it) is an
// atomic operation in user space; the kernel is entered only to wait for a holder or to wake a waiter,
// so the proxies' one lock per call costs no system call. The kernel marks the mutex of a holder that
// died (thread or process) and the next taker takes it over. The file records the boot it was set up
// in: one left from an earlier boot, or written by a build with another mutex layout, is set up afresh
// (under a flock held only while opening). A mapping stays for the life of the process, because a
// held robust mutex is linked into its thread's robust list.

#include <QString>

#include <memory>

namespace os {

class NamedMutex {
public:
    // Opens (creating when needed) the mutex of this name. isValid() is false when its lock file cannot
    // be created; lock and unlock then fail.
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool isValid() const;
    QString name() const;

    bool lock(); // waits without limit; false only when the mutex is not valid or the lock call fails
    bool tryLock(); // takes it when free (or already ours), never waits
    bool unlock(); // false when the calling thread does not own it

    struct State;

private:
    std::shared_ptr<State> m_state;
    QString m_name;
};

// Holds a NamedMutex for one scope; unlocks on every exit, exceptions included.
class NamedMutexLocker {
public:
    explicit NamedMutexLocker(NamedMutex& mutex)
        : m_mutex(mutex)
        , m_locked(mutex.lock())
    {
    }
    ~NamedMutexLocker()
    {
        if (m_locked)
            m_mutex.unlock();
    }
    NamedMutexLocker(const NamedMutexLocker&) = delete;
    NamedMutexLocker& operator=(const NamedMutexLocker&) = delete;
    bool isLocked() const { return m_locked; }

private:
    NamedMutex& m_mutex;
    bool m_locked;
};

} // namespace os
