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

inline std::int64_t encodeDateTime(const QDateTime& dt)
{
    return dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
}
inline QDateTime decodeDateTime(std::int64_t v)
{
    std::int64_t day = v / kMsPerDay;
    std::int64_t ms = v % kMsPerDay;
    if (ms < 0) {
        ms += kMsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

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

} // namespace grid::bridge
