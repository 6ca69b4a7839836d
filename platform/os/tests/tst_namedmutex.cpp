#include "platform/os/NamedMutex.h"

#include "platform/os/MachinePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using os::NamedMutex;

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("QUORVANTA_LOCK_DIR", QFile::encodeName(dir.filePath("locks")));
    }
    void TearDown() override { qunsetenv("QUORVANTA_LOCK_DIR"); }
    QTemporaryDir dir;
};

bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        ::usleep(10000);
    }
    return false;
}

// Forks a process that runs `body` and ends with its answer.
pid_t forkRunning(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

TEST_F(NamedMutexTest, ExcludesOtherProcesses)
{
    constexpr int kChildren = 4;
    constexpr int kRounds = 20;
    const QByteArray journal = QFile::encodeName(dir.filePath("journal"));
    pid_t pids[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        pids[c] = ::fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            NamedMutex mutex("ClientDbMutex");
            const int fd = ::open(journal.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            for (int r = 0; r < kRounds; ++r) {
                if (!mutex.lock())
                    ::_exit(2);
                const char in[] = { char('0' + c), '+', '\n' };
                const char out[] = { char('0' + c), '-', '\n' };
                if (::write(fd, in, 3) != 3)
                    ::_exit(3);
                ::usleep(500);
                if (::write(fd, out, 3) != 3)
                    ::_exit(3);
                mutex.unlock();
            }
            ::_exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    QFile f(dir.filePath("journal"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2 * kChildren * kRounds + 1);
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_EQ(lines[i][1], '+') << "line " << i;
        ASSERT_EQ(lines[i + 1], lines[i].left(1) + "-") << "line " << i; // nobody entered in between
    }
}

TEST_F(NamedMutexTest, RecursiveForTheOwningThreadOnly)
{
    NamedMutex mutex("ClientQueryMutex");
    ASSERT_TRUE(mutex.isValid());
    ASSERT_TRUE(mutex.lock());
    ASSERT_TRUE(mutex.lock()); // the owner re-enters
    ASSERT_TRUE(mutex.tryLock());

    std::atomic<bool> acquired { false };
    std::atomic<bool> foreignUnlock { true };
    std::thread other([&] {
        NamedMutex same("ClientQueryMutex");
        foreignUnlock = same.unlock();
        same.lock();
        acquired = true;
        same.unlock();
    });
    EXPECT_TRUE(mutex.unlock());
    EXPECT_TRUE(mutex.unlock());
    ::usleep(50000);
    EXPECT_FALSE(acquired); // still held once
    EXPECT_TRUE(mutex.unlock());
    other.join();
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(foreignUnlock);
    EXPECT_FALSE(mutex.unlock()); // not held any more
}

TEST_F(NamedMutexTest, ReleasedWhenTheHolderDies)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = forkRunning([&] {
        NamedMutex mutex("ClientEmitMutex");
        if (!mutex.lock())
            return 2;
        if (::write(fds[1], "L", 1) != 1)
            return 3;
        for (;;)
            ::pause();
    });
    ASSERT_GE(pid, 0);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    NamedMutex mutex("ClientEmitMutex");
    EXPECT_FALSE(mutex.tryLock());
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(waitUntil([&] { return mutex.tryLock(); }));
    EXPECT_TRUE(mutex.unlock());
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(NamedMutexTest, ReleasedWhenTheHoldingThreadEnds)
{
    std::thread holder([] {
        NamedMutex mutex("ClientDbMutex");
        mutex.lock();
        mutex.lock(); // twice: the whole hold goes with the thread
    });
    holder.join();
    NamedMutex mutex("ClientDbMutex");
    EXPECT_TRUE(mutex.tryLock()); // taken over at once: the thread's end marked it
    EXPECT_TRUE(mutex.unlock());
    EXPECT_FALSE(mutex.unlock());
}

TEST_F(NamedMutexTest, ALockFileFromAnEarlierBootOrLayoutIsTakenOver)
{
    // A second process opens the name only once this one holds it (forked first, so it shares no
    // mapping with this one).
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = forkRunning([&] {
        char c = 0;
        if (::read(go[0], &c, 1) != 1)
            return 2;
        NamedMutex again("ClientSeqMutex");
        return again.isValid() && !again.tryLock() ? 0 : 1;
    });
    ASSERT_GE(pid, 0);

    // What a machine that restarted, or a build with another layout, leaves: a file of the name whose
    // content describes no mutex of this boot (all bits set would read as held by a thread long gone).
    const QString folder = dir.filePath("locks");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stale(QDir(folder).filePath(os::LockFileName("ClientSeqMutex", ".mutex")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(4096, char(0xFF)));
    stale.close();
    NamedMutex mutex("ClientSeqMutex");
    ASSERT_TRUE(mutex.isValid());
    ASSERT_TRUE(mutex.tryLock());

    // The other process joins the mutex this one set up instead of setting it up again under its holder.
    ASSERT_EQ(::write(go[1], "L", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(mutex.unlock());
    ::close(go[0]);
    ::close(go[1]);
}

TEST_F(NamedMutexTest, NamesCannotLeaveTheLockFolder)
{
    NamedMutex mutex("../../escape/Client");
    ASSERT_TRUE(mutex.isValid());
    ASSERT_TRUE(mutex.lock());
    EXPECT_FALSE(QFile::exists(dir.filePath("escape")));
    EXPECT_TRUE(mutex.unlock());
}

} // namespace
