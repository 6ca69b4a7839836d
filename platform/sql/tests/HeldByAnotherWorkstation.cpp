/*
 * Holds another workstation's change open on a thread of its own, and passes two signals over one
 * mutex and condition variable. The thread sets Holding or Failed, which the constructor waits
 * for. It then waits for m_release, which the destructor sets before joining, and only after that
 * rolls back and disconnects.
 */
#include "platform/sql/tests/HeldByAnotherWorkstation.h"

namespace sqltest {

// m_thread is declared last, so the mutex, condition variable and flags exist before the thread
// starts.
HeldByAnotherWorkstation::HeldByAnotherWorkstation(const TestDatabase& db, const QString& change)
    : m_thread([this, &db, change] { hold(db, change); })
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_state != State::Starting; });
}

HeldByAnotherWorkstation::~HeldByAnotherWorkstation()
{
    {
        const std::lock_guard lock(m_mutex);
        m_release = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool HeldByAnotherWorkstation::holds() const
{
    const std::lock_guard lock(m_mutex);
    return m_state == State::Holding;
}

void HeldByAnotherWorkstation::hold(const TestDatabase& db, const QString& change)
{
    // The connection lives and dies on this thread, as the database driver asks.
    sql::Transaction other;
    db.configure(other);
    const bool held = other.connect() && other.execute(change);
    std::unique_lock lock(m_mutex);
    m_state = held ? State::Holding : State::Failed;
    m_changed.notify_all();
    // The wait ends at kLongest even without a release, so a test blocked on the held rows goes
    // on.
    m_changed.wait_for(lock, kLongest, [this] { return m_release; });
    lock.unlock();
    other.rollback();
    other.disconnect();
}

} // namespace sqltest
