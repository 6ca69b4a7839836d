/*
 * Implements the date and time built-ins as thin wrappers over QDate, QTime and QDateTime. Every
 * reading of "now" goes through one mutex-guarded clock that can be replaced. Today and Now each
 * take a single clock reading, so a test clock fixes both. Date-times are built in UTC so that
 * their date and time parts come back exactly as given.
 */
#include "platform/core/DateFunctions.h"

#include <algorithm>
#include <mutex>

namespace rt {

namespace {

constexpr qint64 kLastSecondOfDay = 24 * 3600 - 1;

struct ClockSetting {
    std::mutex lock;
    Clock clock;
};

ClockSetting& clockSetting()
{
    static ClockSetting s;
    return s;
}

// Copies the function under the lock and calls it after the lock is released, so a slow or
// re-entrant clock never holds the lock. An empty function falls back to the local workstation
// clock.
QDateTime readClock()
{
    ClockSetting& s = clockSetting();
    Clock clock;
    {
        std::lock_guard guard(s.lock);
        clock = s.clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

// Seconds and milliseconds apart as one count, free of time zones.
qint64 msecsOf(const QDateTime& dt)
{
    // Julian day times 86400000, plus the milliseconds into the day. The offset of the QDateTime
    // is ignored, so two wall-clock readings compare by their printed parts.
    return dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay();
}

} // namespace

void setClock(Clock clock)
{
    ClockSetting& s = clockSetting();
    std::lock_guard guard(s.lock);
    s.clock = std::move(clock);
}

QDate Today()
{
    return readClock().date();
}

QTime Now()
{
    return readClock().time();
}

std::optional<QDate> Date(int year, int month, int day)
{
    if (year == 0)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate DateOr1900(int year, int month, int day)
{
    return Date(year, month, day).value_or(QDate(kImpossibleDateYear, 1, 1));
}

QDate Date(const QDateTime& dt)
{
    return dt.date();
}

QTime Time(const QDateTime& dt)
{
    return dt.time();
}

QDateTime DateTime(QDate date, QTime time)
{
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

int Year(QDate d)
{
    return d.year();
}
int Month(QDate d)
{
    return d.month();
}
int Day(QDate d)
{
    return d.day();
}
int Hour(QTime t)
{
    return t.hour();
}
int Minute(QTime t)
{
    return t.minute();
}
int Second(QTime t)
{
    return t.second();
}

QDate RelativeDate(QDate d, qint64 days)
{
    return d.addDays(days);
}

QTime RelativeTime(QTime t, qint64 seconds)
{
    if (!t.isValid())
        return t;
    // Clamp the offset first: no sum below can overflow.
    seconds = std::clamp<qint64>(seconds, -kLastSecondOfDay - 1, kLastSecondOfDay + 1);
    // With the offset clamped to ±86400 the sum stays within -86400..172799. For example, 23:59:30
    // plus 60 gives 86430, past the last second, so the result is 23:59:59 and the milliseconds
    // are dropped.
    const qint64 second = t.msecsSinceStartOfDay() / 1000 + seconds;
    if (second > kLastSecondOfDay)
        return QTime(23, 59, 59);
    if (second < 0)
        return QTime(0, 0);
    return QTime::fromMSecsSinceStartOfDay(int(second * 1000 + t.msec()));
}

qint64 SecondsAfter(QTime t1, QTime t2)
{
    return (qint64(t2.msecsSinceStartOfDay()) - t1.msecsSinceStartOfDay()) / 1000;
}

qint64 SecondsAfter(const QDateTime& t1, const QDateTime& t2)
{
    return (msecsOf(t2) - msecsOf(t1)) / 1000;
}

qint64 DaysAfter(QDate d1, QDate d2)
{
    return d1.daysTo(d2);
}

} // namespace rt
