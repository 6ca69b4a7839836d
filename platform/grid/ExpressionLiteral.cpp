/*
 * Turns a runtime value into expression-language source text by switching on its type. Texts go
 * through quoted(), and numbers through their own text forms. Dates, times and date-times become a
 * call of Date, Time or DateTime on a quoted text that the helpers below build in a fixed ISO
 * order.
 */
#include "platform/grid/ExpressionLiteral.h"

#include "platform/core/StringFormat.h"
#include "platform/grid/Expression.h"

#include <cmath>

namespace grid {

namespace {

// Four-digit years: a first field of four digits is read as the year in any workstation order.
QString isoDate(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoTime(QTime t)
{
    return t.toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Wraps the quoted text in a call of the named function, e.g. call("Time", "08:30:00.000") gives
// Time followed by the quoted text in parentheses.
QString call(const char* function, const QString& text)
{
    return QString::fromLatin1(function) + u'(' + quoted(text) + u')';
}

} // namespace

QString literal(const rt::Value& value)
{
    if (value.isNull())
        return QString();
    switch (value.type()) {
    case rt::ValueType::String:
        return quoted(value.stringValue());
    case rt::ValueType::Integer:
    case rt::ValueType::Long:
    case rt::ValueType::ULong:
    case rt::ValueType::LongLong:
        return QString::number(value.intValue());
    case rt::ValueType::Decimal:
        return value.decimalValue().toString();
    case rt::ValueType::Double:
    case rt::ValueType::Real: {
        const double d
            = value.type() == rt::ValueType::Real ? double(value.realValue()) : value.doubleValue();
        // A real is converted to double only to test it for NaN and infinity, which have no
        // literal; the text itself comes from rt::String on the original value.
        return std::isfinite(d) ? rt::String(value) : QString();
    }
    case rt::ValueType::Boolean:
        return QString();
    case rt::ValueType::Date:
        return call("Date", isoDate(value.dateValue()));
    case rt::ValueType::DateTime: {
        const QDateTime dt = value.dateTimeValue();
        return call("DateTime", isoDate(dt.date()) + u' ' + isoTime(dt.time()));
    }
    case rt::ValueType::Time:
        return call("Time", isoTime(value.timeValue()));
    }
    // Reached only for a type the switch does not list.
    return QString();
}

} // namespace grid
