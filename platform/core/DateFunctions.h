#pragma once
// The run time's date and time built-ins (the text readers are in DateTimeText.h). Dates and
// times are wall-clock readings of the workstation, without a time zone. For nullable
// arguments call through rt::lift (null in, null out).
//
// A date-time that is a wall-clock reading (a stored value, a typed text, a date and a time put
// together) travels as a QDateTime in UTC, built by DateTime(date, time): a local QDateTime
// built from a date and a time is invalid inside a daylight-saving gap and ambiguous in the
// repeated hour, so it would lose or move such a reading. Read one back with date() and time()
// only, and compare two of them with SecondsAfter, never as instants against a local clock
// reading (QDateTime::currentDateTime()).
//
// Today() and Now() read one process-wide clock that tests replace (setClock), so a test can
// fix "now" and cross midnight or a year end at will.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>
#include <optional>

namespace rt {

using Clock = std::function<QDateTime()>;
// Replaces the workstation clock; an empty function restores it.
void setClock(Clock clock);
QDate Today();
QTime Now(); // the time of day, as the run time's Now()

// A date from its parts; nullopt when they form no date (February 30, month 13, year 0).
std::optional<QDate> Date(int year, int month, int day);
// The run time built 1900-01-01 from impossible parts and its callers took "a date in 1900" as
// the failure sign (a true date in 1900 is refused too). Kept only for the helpers whose
// observable rule depends on it; new code uses Date(y, m, d).
inline constexpr int kImpossibleDateYear = 1900;
QDate DateOr1900(int year, int month, int day);

QDate Date(const QDateTime& dt);
QTime Time(const QDateTime& dt);
// The wall-clock reading `date` `time` (in UTC, see above); an invalid time counts as 00:00:00,
// an invalid date gives an invalid QDateTime.
QDateTime DateTime(QDate date, QTime time = QTime(0, 0));

int Year(QDate d);
int Month(QDate d);
int Day(QDate d);
int Hour(QTime t);
int Minute(QTime t);
int Second(QTime t);

// n days later (earlier when negative), across month and year ends.
QDate RelativeDate(QDate d, qint64 days);
// The time of day `seconds` later; as in the run time it stops at 23:59:59 and at 00:00:00
// rather than wrapping past midnight. Waiting for a moment belongs to a timer, not to this.
QTime RelativeTime(QTime t, qint64 seconds);
// Whole seconds from t1 to t2 (negative when t2 is earlier), fractions cut toward zero.
qint64 SecondsAfter(QTime t1, QTime t2);
qint64 SecondsAfter(const QDateTime& t1, const QDateTime& t2);
// Days from d1 to d2 (negative when d2 is earlier).
qint64 DaysAfter(QDate d1, QDate d2);

} // namespace rt
