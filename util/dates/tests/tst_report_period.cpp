// The start of a report's look-back period: the carries handed back and the borrow across
// midnight, month and leap-day ends, on a zone with daylight saving.
#include "util/dates/f_get_rpt_crit.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST(ReportPeriodTest, Table)
{
    struct Case {
        const char* now;
        qint16 days, hours, minutes;
        bool keepTime;
        const char* start;
        qint16 daysAfter, hoursAfter, minutesAfter;
    };
    const Case cases[] = {
        { "2024-03-01 00:10:30", 0, 0, 20, true, "2024-02-29 23:50:30", 0, 0, 20 },
        { "2024-03-01 03:00:00", 0, 5, 0, true, "2024-02-29 22:00:00", 0, 5, 0 },
        { "2024-03-01 15:42:10", 1, 0, 0, false, "2024-02-29 00:00:00", 1, 0, 0 },
        { "2024-03-01 15:42:10", 0, 0, 0, true, "2024-03-01 15:42:10", 0, 0, 0 },
        { "2024-03-01 15:42:10", 0, 0, 0, false, "2024-03-01 00:00:00", 0, 0, 0 },
        { "2024-03-01 15:42:10", 0, 0, 90, true, "2024-03-01 14:12:10", 0, 1, 30 },
        { "2024-03-01 15:42:10", 0, 30, 0, true, "2024-02-29 09:42:10", 1, 6, 0 },
        { "2024-03-01 15:42:10", 0, 0, 1500, true, "2024-02-29 14:42:10", 1, 1, 0 },
        { "2024-01-01 00:05:00", 0, 0, 10, true, "2023-12-31 23:55:00", 0, 0, 10 },
        { "2024-03-01 15:42:10", -2, -3, -70, true, "2024-03-01 15:42:10", -2, -3, -70 },
        // Across the spring change of a zone with daylight saving: calendar days, wall-clock times.
        { "2024-03-11 12:00:00", 1, 0, 0, true, "2024-03-10 12:00:00", 1, 0, 0 },
    };
    for (const Case& c : cases) {
        qint16 d = c.days, h = c.hours, m = c.minutes;
        EXPECT_EQ(reportPeriodStart(at(c.now), d, h, m, c.keepTime), at(c.start))
            << c.now << " " << c.minutes;
        EXPECT_EQ(d, c.daysAfter);
        EXPECT_EQ(h, c.hoursAfter);
        EXPECT_EQ(m, c.minutesAfter);
    }
}

TEST(ReportPeriodTest, CountsBackFromTheServerClock)
{
    // Without a database the server's clock is the workstation's.
    qint16 d = 0, h = 0, m = 0;
    QDateTime start;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(f_get_rpt_crit(d, h, m, true, start), 1);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_GE(start.toSecsSinceEpoch(), before);
    EXPECT_LE(start.toSecsSinceEpoch(), after);
}

} // namespace
