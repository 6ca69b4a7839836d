/*
 * Tests DutyTimer on a ManualTimerClock, where time moves only through advance, and the ticks due
 * within that span run in time order.
 */
#include "platform/object/DutyTimer.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(DutyTimer, EachDutyKeepsItsOwnInterval)
{
    rt::ManualTimerClock clock;
    QObject owner;
    QStringList ticks;
    rt::DutyTimer refresh(&owner, [&] { ticks << QStringLiteral("refresh@%1").arg(clock.now()); });
    rt::DutyTimer delivery(&owner, [&] { ticks << QStringLiteral("delivery@%1").arg(clock.now()); });

    refresh.startSeconds(0.7);
    delivery.startSeconds(0.25);
    clock.advance(760);
    // 0.7 s and 0.25 s become 700 and 250 ms; up to 760, delivery is due at 250, 500 and 750, and
    // refresh at 700.
    EXPECT_EQ(ticks, (QStringList { "delivery@250", "delivery@500", "refresh@700", "delivery@750" }));

    // Stopping one duty leaves the other running.
    ticks.clear();
    delivery.startSeconds(0);
    EXPECT_FALSE(delivery.isActive());
    clock.advance(700);
    // Refresh's next tick comes 700 after 700; delivery, started with 0, gives none.
    EXPECT_EQ(ticks, QStringList { "refresh@1400" });
}

TEST(DutyTimer, StartingAgainReplacesTheInterval)
{
    rt::ManualTimerClock clock;
    int ticks = 0;
    rt::DutyTimer timer(nullptr, [&] { ++ticks; });
    timer.start(1000);
    clock.advance(900);
    timer.start(200); // counts from now
    EXPECT_EQ(timer.interval(), 200);
    clock.advance(1000);
    // Restarted at 900 with 200, it ticks at 1100, 1300, 1500, 1700 and 1900: five by 1900.
    EXPECT_EQ(ticks, 5);
    timer.start(0);
    clock.advance(5000);
    EXPECT_EQ(ticks, 5);
}

TEST(DutyTimer, TickMayStopItsOwnTimer)
{
    rt::ManualTimerClock clock;
    int ticks = 0;
    rt::DutyTimer* self = nullptr;
    rt::DutyTimer timer(nullptr, [&] {
        if (++ticks == 2)
            self->stop();
    });
    self = &timer;
    timer.start(100);
    clock.advance(1000);
    // Ten intervals pass, yet the stop inside the second tick ends the ticking there.
    EXPECT_EQ(ticks, 2);
}

} // namespace
