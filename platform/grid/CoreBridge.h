#pragma once
// The grid's link to the run time's one set of text conversions (platform/core): the date,
// time and number readers and the default and formatted text of a value. Expressions, item
// functions and definitions go through here so that Date("...") in a filter reads exactly what
// the run time's Date() reads and String(x) prints exactly what the run time prints.

#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <cstdint>
#include <optional>

namespace grid::bridge {

constexpr std::int64_t kMsPerDay = 86400000;

// A date-time is kept as milliseconds since the start of Julian day 0 of its wall clock: no zone
// ever takes part, so every reading (a daylight-saving gap or repeated hour included) is kept as
// it reads.
inline std::int64_t encodeDateTime(QDate date, QTime time)
{
    return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
}
inline std::int64_t encodeDateTime(const QDateTime& dt)
{
    return encodeDateTime(dt.date(), dt.time());
}
inline QDate decodeDate(std::int64_t v)
{
    return QDate::fromJulianDay(v / kMsPerDay - (v % kMsPerDay < 0 ? 1 : 0));
}
inline QTime decodeTime(std::int64_t v)
{
    const std::int64_t ms = v % kMsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ms < 0 ? ms + kMsPerDay : ms));
}
// The wall-clock QDateTime (rt::DateTime) of an encoded date-time.
QDateTime decodeDateTime(std::int64_t v);

std::optional<QDate> readDate(QStringView text);
std::optional<QDateTime> readDateTime(QStringView text);
std::optional<QTime> readTime(QStringView text);
std::optional<rt::Decimal> readDecimal(QStringView text);

// Default text forms (no format) and formatted forms, as the run time's String() gives them.
QString textOf(const rt::Decimal& v, QStringView format = {});
QString textOf(double v, QStringView format = {});
QString textOf(const QDate& v, QStringView format = {});
QString textOf(const QDateTime& v, QStringView format = {});
QString textOf(const QTime& v, QStringView format = {});
QString textOf(QStringView v, QStringView format);

QString upper(QStringView text);
QString lower(QStringView text);

} // namespace grid::bridge

#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"

namespace grid::bridge {

rt::Value nullOf(const ColumnType& t);
// A value of the column's type read from text ("" is an empty text for char columns and a null
// for every other type); nothing when the text is no value of that type.
std::optional<rt::Value> valueFromText(const ColumnType& t, QStringView text);
// A text a user typed into an item: as valueFromText, but a fraction typed into a column of whole
// numbers is no value of it (the entry is refused there rather than rounded, as SetItem rounds),
// and a text that shows nothing (rt::showsNothing: a zero-width space alone) is the null of any
// column but a text column, as an empty one is.
std::optional<rt::Value> typedValue(const ColumnType& t, QStringView text);

// The text a user typed or pasted, as a cell takes it: one line. No key types a tab or a line
// break into a cell (Tab and Return leave it), so they came with a paste: those at the two ends of
// the text go (a copied cell ends with a line break), and each one inside becomes a blank (a CR LF
// pair counting as one), as the editor showed it. A text column keeps its blanks, at its ends too:
// trimming what was typed is the grid control's choice. Any other column's value is read without
// the blanks around it, so " 3 " pasted with a line break is the number 3.
QString entryText(const ColumnType& t, QStringView text);
// What a paste puts into a cell's editor: the pasted text on one line (tabs and line breaks as
// blanks), without the blanks and line breaks in front of it when it begins the entry (nothing of
// the entry before it) and after it when it ends the entry (nothing after it). Inside an entry
// they stay: there they part the pasted words from those around them. The control characters and
// bidirectional controls a copied text brings along (rt::isHiddenControl) go: nobody sees them in
// what was copied, and no entry takes them.
QString pastedLine(QStringView text, bool startsEntry, bool endsEntry);
// The characters of a text as the database counts them for a column's length: a pair of UTF-16
// surrogates is one character.
qsizetype characterCount(QStringView text);

} // namespace grid::bridge
