/*
 * Tests the date and time built-ins. Dates are built from parts, moved by whole days and
 * differenced. Times of day move with clamping at the ends of the day, and parts are extracted.
 * Today and Now read a clock that tests can replace.
 */
#include "platform/core/DateFunctions.h"

#include <gtest/gtest.h>

namespace {

class DateFunctions : public ::testing::Test {
protected:
    // The fixture restores the real clock after each test, so a fixed clock never leaks into the
    // next one.
    void TearDown() override { rt::setClock({}); }
};

} // namespace

TEST_F(DateFunctions, DateFromPartsRefusesImpossibleDates)
{
    struct Case {
        int y, m, d;
        bool valid;
    };
    const Case cases[] = {
        { 2024, 2, 29, true },
        { 2023, 2, 29, false },
        { 2020, 2, 30, false },
        { 2020, 13, 1, false },
        { 2020, 0, 1, false },
        { 0, 1, 1, false },
        { 1900, 1, 15, true },
        { 9999, 12, 31, true },
    };
    for (const Case& c : cases) {
        const auto d = rt::Date(c.y, c.m, c.d);
        EXPECT_EQ(d.has_value(), c.valid) << c.y << "-" << c.m << "-" << c.d;
        // DateOr1900 falls back to 1900-01-01 whenever Date refuses the parts.
        EXPECT_EQ(rt::DateOr1900(c.y, c.m, c.d), c.valid ? QDate(c.y, c.m, c.d) : QDate(1900, 1, 1));
    }
}

TEST_F(DateFunctions, RelativeDatesCrossMonthAndYearEnds)
{
    struct Case {
        QDate from;
        qint64 days;
        QDate to;
    };
    const Case cases[] = {
        { QDate(2024, 3, 1), -1, QDate(2024, 2, 29) },
        { QDate(2023, 3, 1), -1, QDate(2023, 2, 28) },
        { QDate(2023, 12, 31), 1, QDate(2024, 1, 1) },
        { QDate(2024, 1, 1), -1, QDate(2023, 12, 31) },
        { QDate(2024, 1, 31), 30, QDate(2024, 3, 1) },
        { QDate(2024, 5, 5), 0, QDate(2024, 5, 5) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::RelativeDate(c.from, c.days), c.to);
        // DaysAfter must invert RelativeDate. 2024-01-31 plus 30 days lands on 2024-03-01 because
        // February 2024 has 29 days.
        EXPECT_EQ(rt::DaysAfter(c.from, c.to), c.days);
    }
}

TEST_F(DateFunctions, TimesOfDay)
{
    EXPECT_EQ(rt::RelativeTime(QTime(10, 0, 0, 250), 10), QTime(10, 0, 10, 250));
    EXPECT_EQ(rt::RelativeTime(QTime(23, 59, 49), 10), QTime(23, 59, 59));
    // Adding past midnight stops at 23:59:59. Subtracting below midnight stops at 00:00, and even
    // the largest qint64 cannot overflow.
    EXPECT_EQ(rt::RelativeTime(QTime(23, 59, 55), 10), QTime(23, 59, 59)); // stops, never wraps
    EXPECT_EQ(rt::RelativeTime(QTime(0, 0, 5), -10), QTime(0, 0));
    EXPECT_EQ(rt::RelativeTime(QTime(12, 0), std::numeric_limits<qint64>::max()), QTime(23, 59, 59));

    EXPECT_EQ(rt::SecondsAfter(QTime(10, 0), QTime(11, 0)), 3600);
    // The difference here is -1.5 seconds, which cuts to -1.
    EXPECT_EQ(rt::SecondsAfter(QTime(10, 0), QTime(9, 59, 58, 500)), -1); // fractions cut toward zero
    EXPECT_EQ(rt::SecondsAfter(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
                  QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1))),
        2);
    // An invalid QTime counts as midnight.
    EXPECT_EQ(rt::DateTime(QDate(2024, 1, 1), QTime()), rt::DateTime(QDate(2024, 1, 1), QTime(0, 0)));
    const QDateTime dt(QDate(2024, 6, 30), QTime(14, 5, 9));
    EXPECT_EQ(rt::Date(dt), QDate(2024, 6, 30));
    EXPECT_EQ(rt::Time(dt), QTime(14, 5, 9));
    EXPECT_EQ(rt::Year(dt.date()) * 10000 + rt::Month(dt.date()) * 100 + rt::Day(dt.date()), 20240630);
    EXPECT_EQ(rt::Hour(dt.time()) * 10000 + rt::Minute(dt.time()) * 100 + rt::Second(dt.time()), 140509);
}

TEST_F(DateFunctions, TodayAndNowReadTheInjectedClock)
{
    const QDateTime fixed = rt::DateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999));
    rt::setClock([&] { return fixed; });
    EXPECT_EQ(rt::Today(), QDate(2024, 12, 31));
    EXPECT_EQ(rt::Now(), QTime(23, 59, 59, 999));
    EXPECT_EQ(rt::DateTime(rt::Today(), rt::Now()), fixed);
    rt::setClock({});
    // Back on the real clock, a one-day tolerance allows for midnight passing between the two
    // reads.
    EXPECT_LE(qAbs(rt::Today().daysTo(QDate::currentDate())), 1);
}
