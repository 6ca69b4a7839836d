#pragma once
// String(): the run time's text of a value, with or without a display format.
//
// Without a format: numbers are plain digits with "-" and "." (no grouping, no exponent; a
// double or real is its shortest text that reads back as the same value); a decimal as
// rt::Decimal::toString; dates in the workstation's short date format and date-times in that
// format + " hh:mm:ss" (".fff" added only when there are milliseconds), so that Date(String(d))
// and DateTime(String(dt)) give the value back; times "hh:mm:ss" likewise.
//
// Formats use the run time's mask letters, not Qt's:
//   dates and times  "yyyy"/"yy" year; "mm"/"m" month, or the minute after an hour ("h:mm") or
//                    before seconds ("mm:ss"); "mmm"/"mmmm" month name; "dd"/"d" day, "ddd"/"dddd"
//                    weekday name; "hh"/"h" hour, 0-23 unless the mask holds "AM/PM" (or "am/pm",
//                    "A/P", "a/p"), then 1-12; "ss"/"s" seconds; "f".."ffffff" fraction; anything
//                    else, text in double quotes and a character after "\" is copied.
//   numbers          "#" optional digit, "0" required digit, "," thousands separator (",",
//                    taken from the mask), "." point; text before and after is copied; an optional
//                    second section after ";" is used for negative numbers (without "-") and a
//                    third for zero. Rounding is half away from zero. A number is never empty:
//                    0 under "###" is "0".
//   display formats  "[General]" is the text without a format; "[ShortDate]" (any letter case)
//                    stands for the workstation's short date format, also inside a longer mask.
// A text value is returned as it is, whatever the format. A null value gives a null text.

#include "platform/core/Decimal.h"
#include "platform/core/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <concepts>
#include <type_traits>

namespace rt {

inline constexpr qsizetype kMaxFormatLength = 256; // longer masks are cut: display formats are short

QString String(qint64 v);
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, qint64>) QString String(T v)
{
    return String(qint64(v));
}
QString String(double v);
QString String(float v);
QString String(const Decimal& v);
QString String(QDate d);
QString String(QTime t);
QString String(const QDateTime& dt);
QString String(const Value& v);

QString String(const Value& v, QStringView format);
QString String(QDate d, QStringView format);
QString String(QTime t, QStringView format);
QString String(const QDateTime& dt, QStringView format);
QString String(const Decimal& v, QStringView format);
QString String(double v, QStringView format);
QString String(qint64 v, QStringView format);
template <std::integral T>
requires(!std::is_same_v<T, bool> && !std::is_same_v<T, qint64>) QString String(T v, QStringView format)
{
    return String(qint64(v), format);
}

} // namespace rt
