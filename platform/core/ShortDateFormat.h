#pragma once
// The workstation's short date format, one process-wide setting. The application writes it at
// start (util's g_date_format, in the run time's mask letters such as "mm/dd/yyyy" or
// "dd.mm.yyyy"); String(date) writes dates with it and Date(text) reads day and month in its
// order, so Date(String(d)) gives d back. Set it from the GUI thread before other threads read
// dates.

#include <QString>

namespace rt {

enum class DateFieldOrder { MonthDayYear, DayMonthYear, YearMonthDay };

inline constexpr auto kDefaultShortDateFormat = "mm/dd/yyyy";

void setShortDateFormat(const QString& format);
QString shortDateFormat();
// The order in which the format names year, month and day (by the first "y", "m" and "d",
// in any letter case); a format that names none of them counts as month first.
DateFieldOrder shortDateOrder();
DateFieldOrder dateOrderOf(const QString& format);

} // namespace rt
