// The counts of wrong passwords where every program of the workstation finds them: eight programs
// refusing at once lose no count, one killed while it writes leaves the counts of before, and a
// file that is not whole is read as far as it reads.
#include "util/tests/TempRegistryTest.h"
#include "util/users/LoginThrottle.h"

#include "platform/os/AtomicFile.h"
#include "testsupport/ForkedWriters.h"

#include <QFile>

namespace {

constexpr int kProcesses = 8;
constexpr int kRefusalsEach = 12;
constexpr int kVictim = 0;
constexpr int kVictimStopsAt = 5;

int g_refusal = 0;

using testsupport::ForkedWriters;

void victimHook(os::ReplaceStep step)
{
    if (step == os::ReplaceStep::HalfWritten && g_refusal == kVictimStopsAt) {
        ForkedWriters::tell("mid");
        for (;;)
            ::pause(); // half of the new counts written, the file itself untouched, the lock held
    }
}

// Every process refuses its own id and, every other time, the id they all share.
[[noreturn]] void child(int index)
{
    if (index == kVictim)
        os::SetReplaceHookForTesting(&victimHook);
    LoginThrottle throttle;
    for (g_refusal = 0; g_refusal < kRefusalsEach; ++g_refusal) {
        const QString id = g_refusal % 2 ? QStringLiteral("shared") : QStringLiteral("p%1").arg(index);
        if (!throttle.refused(id))
            ::_exit(2);
        ForkedWriters::tell("ack");
    }
    ::_exit(0);
}

class LoginThrottleStore : public TempRegistryTest {
protected:
    void TearDown() override
    {
        LoginThrottle::setClockForTesting({});
        TempRegistryTest::TearDown();
    }
};

TEST_F(LoginThrottleStore, ProgramsRefusingAtOnceLoseNoCountAndAKilledOneTearsNothing)
{
    int acknowledged = 0;
    bool victimKilled = false;
    const std::vector<int> statuses
        = ForkedWriters::run(kProcesses, child, [&](const QByteArray& line, const std::vector<pid_t>& pids) {
              if (line == "mid")
                  victimKilled = ::kill(pids[kVictim], SIGKILL) == 0;
              else
                  ++acknowledged;
          });
    ForkedWriters::expectOneKilled(statuses, kProcesses, kVictim);
    ASSERT_TRUE(victimKilled);
    ASSERT_EQ(acknowledged, (kProcesses - 1) * kRefusalsEach + kVictimStopsAt);

    // One more refusal after them all: the victim's half-written file goes with it.
    ASSERT_TRUE(LoginThrottle().refused(QStringLiteral("after")));
    const LoginWaits counts = LoginThrottle().counts();
    EXPECT_EQ(counts.refusedAtWorkstation(), acknowledged + 1);
    EXPECT_EQ(counts.refusedInARow(QStringLiteral("shared")),
        (kProcesses - 1) * kRefusalsEach / 2 + kVictimStopsAt / 2);
    EXPECT_EQ(counts.refusedInARow(QStringLiteral("p0")), (kVictimStopsAt + 1) / 2);
    EXPECT_EQ(counts.refusedInARow(QStringLiteral("p1")), kRefusalsEach / 2);
    EXPECT_FALSE(QFile::exists(LoginThrottle::storePath() + QStringLiteral(".tmp")))
        << "the writer after the victim cleared what it left";
}

// The wait holds across programs: the next program (a new start) reads it, counted from the
// refusal, not from its own start; a file that is not the store's holds nobody.
TEST_F(LoginThrottleStore, TheWaitOutlivesTheProgramAndAStrangeFileHoldsNobody)
{
    qint64 now = 1772442000;
    LoginThrottle::setClockForTesting([&] { return now; });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LoginThrottle().refused(QStringLiteral("service")));
    now += 2;
    const LoginWaits::Wait wait = LoginThrottle().waitFor(QStringLiteral("service"));
    EXPECT_EQ(wait.seconds, 3);
    EXPECT_EQ(LoginThrottle::waitMessage(wait),
        QStringLiteral("Too many incorrect logins for this user ID. Please wait 3 seconds, then try again."));
    EXPECT_EQ(LoginThrottle::waitMessage({ 1, true }),
        QStringLiteral(
            "Too many incorrect logins at this workstation. Please wait 1 second, then try again."));
    EXPECT_TRUE(LoginThrottle().loggedIn(QStringLiteral("service")));
    EXPECT_EQ(LoginThrottle().waitFor(QStringLiteral("service")).seconds, 0);

    QFile file(LoginThrottle::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(LoginWaits::kMaxTextBytes * 4, 'x'));
    file.close();
    EXPECT_EQ(LoginThrottle().counts().toText(), LoginWaits().toText());
    EXPECT_TRUE(LoginThrottle().refused(QStringLiteral("service")));
    EXPECT_EQ(LoginThrottle().counts().refusedInARow(QStringLiteral("service")), 1)
        << "the store starts again";
}

} // namespace
