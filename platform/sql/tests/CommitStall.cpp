/*
 * Test helpers that make a PostgreSQL COMMIT hang. install adds a deferred constraint trigger that
 * takes a transaction-level advisory lock, so a commit touching the table waits while the control
 * connection holds that lock for its session. The constructor takes the lock and starts a watcher
 * thread that waits for the session with the given pid to block on a lock and then runs a step.
 * held joins that thread, release frees the lock, and terminate ends the stalled session.
 */
#include "platform/sql/tests/CommitStall.h"

#include <QDeadlineTimer>
#include <QThread>

namespace sqltest {

namespace {

// The advisory lock the trigger waits for.
constexpr qint64 kStallLock = 4711;

} // namespace

bool CommitStall::install(const TestDatabase& db, const QString& table, QString& error)
{
    // Because the trigger is deferred, it fires at COMMIT. lock_timeout = 0 makes it wait for the
    // lock without limit.
    const QString trigger = QStringLiteral(R"sql(
        CREATE OR REPLACE FUNCTION commit_stall() RETURNS trigger LANGUAGE plpgsql SET lock_timeout = 0 AS $$
        BEGIN PERFORM pg_advisory_xact_lock(%2); RETURN NULL; END $$;
        CREATE CONSTRAINT TRIGGER %1_commit_stall AFTER INSERT OR UPDATE OR DELETE ON %1
          DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION commit_stall();
    )sql")
                                .arg(table)
                                .arg(kStallLock);
    sql::Transaction t;
    db.configure(t);
    // With AutoCommit on, each statement commits by itself; VACUUM cannot run inside a transaction
    // block.
    t.AutoCommit = true;
    if (t.connect() && t.runScript(trigger) && t.execute(QStringLiteral("VACUUM")))
        return true;
    error = t.SQLErrText;
    return false;
}

CommitStall::CommitStall(const TestDatabase& db, qint64 pid, std::function<void()> whileHeld)
    : m_pid(pid)
{
    db.configure(m_control);
    QVariant locked;
    m_locked = m_control.connect()
        && m_control.selectInto(
            QStringLiteral("SELECT pg_advisory_lock(:key) IS NULL"), { kStallLock }, { &locked });
    EXPECT_TRUE(m_locked) << m_control.SQLErrText.toStdString();
    // db is captured by reference, so it must outlive the watcher; held() and the destructor join
    // the watcher.
    m_watcher = std::thread([this, &db, step = std::move(whileHeld)] { watch(db, step); });
}

CommitStall::~CommitStall()
{
    if (m_watcher.joinable())
        m_watcher.join();
    // The watcher is joined before the lock is freed, so its step has run while the commit was
    // still held.
    if (m_locked && m_control.isConnected()) {
        QVariant done;
        m_control.selectInto(QStringLiteral("SELECT pg_advisory_unlock(:key)"), { kStallLock }, { &done });
    }
}

bool CommitStall::held()
{
    if (m_watcher.joinable())
        m_watcher.join();
    return m_held;
}

bool CommitStall::release()
{
    held();
    QVariant done;
    // m_locked is cleared whether or not the unlock worked, so the destructor never unlocks a
    // second time.
    const bool released = m_locked
        && m_control.selectInto(QStringLiteral("SELECT pg_advisory_unlock(:key)"), { kStallLock }, { &done });
    m_locked = false;
    return released;
}

bool CommitStall::terminate()
{
    QVariant done;
    // True only when the call succeeded and the server reported that it signalled the session.
    return m_control.selectInto(QStringLiteral("SELECT pg_terminate_backend(:pid)"), { m_pid }, { &done })
        && done.toBool();
}

bool CommitStall::settled()
{
    return serverSessionSettled(m_control, m_pid);
}

void CommitStall::watch(const TestDatabase& db, const std::function<void()>& whileHeld)
{
    // The connection lives and dies on this thread, as the database driver asks.
    sql::Transaction probe;
    db.configure(probe);
    if (!probe.connect())
        return;
    // Polls every 5 ms for up to a minute. If the session never blocks, m_held stays false and
    // held() reports that.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QVariant waiting;
        if (probe.selectInto(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid AND "
                                            "wait_event_type = 'Lock'"),
                { m_pid }, { &waiting })
            && waiting.toLongLong() == 1) {
            // m_held is set only after the step has run; held() reads it after the join.
            probe.disconnect();
            whileHeld();
            m_held = true;
            return;
        }
        QThread::msleep(5);
    }
}

quint64 beginAnother(const TestDatabase& db, sql::Transaction& other, const QString& change)
{
    db.configure(other);
    QVariant id;
    // The change is left uncommitted on `other`, and its server transaction id is returned; on any
    // failure the test fails and 0 is returned.
    if (other.connect() && other.execute(change)
        && other.selectInto(QStringLiteral("SELECT pg_current_xact_id()::text"), {}, { &id }))
        return id.toULongLong();
    ADD_FAILURE() << other.SQLErrText.toStdString();
    return 0;
}

QString delayLogWriter(const std::function<bool(QString* error)>& restart)
{
    // The static initializer runs once, so later calls return the first result without touching
    // the server again. ALTER SYSTEM only writes the settings; the restart makes the server take
    // them on.
    static const QString error = [&restart] {
        sql::Transaction admin;
        configureAdmin(admin);
        if (!admin.connect() || !admin.execute(QStringLiteral("ALTER SYSTEM SET wal_writer_delay = '10s'"))
            || !admin.execute(QStringLiteral("ALTER SYSTEM SET autovacuum = off")))
            return admin.SQLErrText;
        admin.disconnect();
        QString failed;
        return restart(&failed) ? QString() : failed + QStringLiteral(" (the restart failed)");
    }();
    return error;
}

} // namespace sqltest
