#include "util/registry/ImportWait.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that the pauses move forward, so the wait runs its whole course at once.
struct FakeTime {
    qint64 now = 0;
    std::vector<int> pauses;
    int questions = 0;

    ImportWait wait(qint64 start)
    {
        now = start;
        return ImportWait([this] { return now; },
            [this](int ms) {
                pauses.push_back(ms);
                now += ms;
            });
    }
};

} // namespace

TEST(ImportWait, AnswerAtOnceNeedsNoPause)
{
    FakeTime t;
    EXPECT_TRUE(t.wait(0).run([&] { return ++t.questions > 0; }));
    EXPECT_EQ(t.questions, 1);
    EXPECT_TRUE(t.pauses.empty());
}

TEST(ImportWait, PollsWithPausesUntilConfirmed)
{
    FakeTime t;
    EXPECT_TRUE(t.wait(5000).run([&] { return ++t.questions == 4; }));
    EXPECT_EQ(t.questions, 4);
    EXPECT_EQ(t.pauses, (std::vector<int>(3, ImportWait::kPollMs)));
}

TEST(ImportWait, GivesUpJustAfterTheLimitWhereverTheClockStands)
{
    // The clock is monotonic: a start just before what would be midnight on a time-of-day clock
    // ends like any other.
    for (const qint64 start : { qint64(0), qint64(86'399'000), qint64(1) << 40 }) {
        FakeTime t;
        EXPECT_FALSE(t.wait(start).run([&] {
            ++t.questions;
            return false;
        }));
        const qint64 waited = t.now - start;
        EXPECT_GT(waited, ImportWait::kLimitMs) << start;
        EXPECT_LE(waited, ImportWait::kLimitMs + ImportWait::kPollMs) << start;
        EXPECT_EQ(t.questions, int(t.pauses.size()) + 1);
    }
}

TEST(ImportWait, TheRealPauseRunsWaitingEvents)
{
    // A confirmation that arrives as an event (a timer here) is seen while the wait pauses.
    bool arrived = false;
    QTimer::singleShot(0, [&] { arrived = true; });
    int questions = 0;
    EXPECT_TRUE(ImportWait().run([&] {
        ++questions;
        return arrived;
    }));
    EXPECT_EQ(questions, 2);
}
