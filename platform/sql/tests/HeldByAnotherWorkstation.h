#pragma once
// Another workstation's change held open on a test database, from a thread of its own, so that
// the test's own statements meet it: on SQLite the whole file is held, on PostgreSQL what the
// change locks (its rows; a LOCK TABLE, the table). It is let go when the object goes, or after
// kLongest at the latest, so that work which waits for it (the wait under test on the code before
// a fix) ends rather than hanging the test.

#include "platform/sql/tests/SqlTestDatabase.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sqltest {

class HeldByAnotherWorkstation {
public:
    static constexpr std::chrono::seconds kLongest { 20 };

    // Returns once the change holds (holds()) or failed.
    HeldByAnotherWorkstation(const TestDatabase& db, const QString& change);
    ~HeldByAnotherWorkstation();
    HeldByAnotherWorkstation(const HeldByAnotherWorkstation&) = delete;
    HeldByAnotherWorkstation& operator=(const HeldByAnotherWorkstation&) = delete;

    bool holds() const;

private:
    enum class State { Starting, Holding, Failed };
    void hold(const TestDatabase& db, const QString& change);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Starting;
    bool m_release = false;
    std::thread m_thread;
};

} // namespace sqltest
