#pragma once
// The one reader of date and time text. The built-ins Date(text), Time(text), DateTime(text),
// IsDate and IsTime and the grid's expression functions of the same names all call these, so a
// typed date means the same everywhere.
//
// Date: three numeric fields separated by any run of non-digits ("12/31/2020", "31.12.2020",
// "12-31-2020"), read in the workstation's order (rt::shortDateOrder). A first field of four
// digits is a year and the text is read year-month-day whatever the workstation says (ISO
// "2020-12-31"). A year of one or two digits falls in 1950-2049 (00-49 -> 20xx, 50-99 -> 19xx);
// three or four digits are the year itself (1-9999). Day and month take one or two digits.
// A date may be followed by blanks (or one "T") and a time: "2020-12-31 10:30:00".
//
// Time: "h:m", "hh:mm", "hh:mm:ss", "hh:mm:ss.ffffff" (milliseconds are kept, further digits
// dropped), optionally followed by blanks and "AM"/"PM" in any letter case, which asks for an
// hour of 1-12. Without AM/PM the hour is 0-23. Blanks (U+0020) around the text are ignored;
// anything else refuses the text (nullopt), never a guessed value.

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>

#include <optional>

namespace rt {

inline constexpr int kMaxDateTimeTextLength = 64; // longer texts are no dates

std::optional<QDate> Date(QStringView text);
std::optional<QTime> Time(QStringView text);
// A date alone gives that date at 00:00:00. The reading is a wall clock (a QDateTime in UTC, see
// DateFunctions.h).
std::optional<QDateTime> DateTime(QStringView text);

// The same reading as DateTime(text) without building a QDateTime: for grid engines that keep
// date-times as Values.
struct DateAndTime {
    QDate date;
    QTime time;
};
std::optional<DateAndTime> DateTimeParts(QStringView text);

bool IsDate(QStringView text);
bool IsTime(QStringView text);

} // namespace rt
