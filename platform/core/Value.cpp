/*
 * Implements the typed value as a type tag, a null flag, a milliseconds field and a union, where
 * only a non-null String holds a live QString built by placement new. Copy, move and assignment
 * all branch on that case and copy every other payload as raw bytes. Factories start from
 * null(type), fill the union and then clear the flag. Typed accessors read the payload back.
 * compare is the basis of the run-time comparison helpers declared in the header.
 */
#include "platform/core/Value.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/StringFormat.h"

#include <cstring>
#include <new>
#include <utility>

namespace rt {

// The build fails as soon as a member change grows Value past this size.
static_assert(sizeof(Value) <= 32, "grid engines keep millions of values: keep Value at 32 bytes");

Value::Value() noexcept = default;

Value::Value(const Value& other)
{
    copyFrom(other);
}

// Only a live QString needs moving. Every other payload, including a Decimal, a Julian day or a
// double, is copied as the whole union's bytes.
Value::Value(Value&& other) noexcept
    : m_type(other.m_type)
    , m_null(other.m_null)
    , m_msecs(other.m_msecs)
{
    // Both tests are needed: a null String's union holds the zeroed integer, not a constructed
    // QString.
    if (m_type == ValueType::String && !m_null)
        new (&m_u.s) QString(std::move(other.m_u.s));
    else
        std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&other.m_u), sizeof m_u);
}

Value& Value::operator=(const Value& other)
{
    // Without the guard, destroy would release the string before copyFrom reads it.
    if (this != &other) {
        // The old QString must be destroyed before copyFrom constructs a new one over it. destroy
        // leaves a null String in between.
        destroy();
        copyFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        destroy();
        m_type = other.m_type;
        m_null = other.m_null;
        m_msecs = other.m_msecs;
        if (m_type == ValueType::String && !m_null)
            new (&m_u.s) QString(std::move(other.m_u.s));
        else
            std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&other.m_u), sizeof m_u);
    }
    return *this;
}

Value::~Value()
{
    destroy();
}

// Resetting to a null String after the destructor call means a second destroy (for example from
// ~Value) finds no QString to destroy again.
void Value::destroy() noexcept
{
    if (m_type == ValueType::String && !m_null)
        m_u.s.~QString();
    m_type = ValueType::String;
    m_null = true;
}

void Value::copyFrom(const Value& other)
{
    m_type = other.m_type;
    m_null = other.m_null;
    m_msecs = other.m_msecs;
    if (m_type == ValueType::String && !m_null)
        new (&m_u.s) QString(other.m_u.s);
    else
        std::memcpy(static_cast<void*>(&m_u), static_cast<const void*>(&other.m_u), sizeof m_u);
}

// A default Value is a null String with the union's integer at 0, so only the tag changes.
Value Value::null(ValueType type)
{
    Value v;
    v.m_type = type;
    return v;
}

// The type is already String from the default constructor. A null QString still yields a non-null
// Value.
Value Value::fromString(const QString& text)
{
    Value v;
    new (&v.m_u.s) QString(text);
    v.m_null = false;
    return v;
}

Value Value::fromStringOrNull(const QString& text)
{
    // isEmpty is true for both a null QString and "", so both give a null String.
    return text.isEmpty() ? null(ValueType::String) : fromString(text);
}

// Each integer kind is widened to qint64. fromULong(4294967295) keeps 4294967295, not -1, because
// quint32 widens without a sign.
#define RT_VALUE_INT_FACTORY(name, ctype, vtype)                                                             \
    Value Value::name(ctype x)                                                                               \
    {                                                                                                        \
        Value v = null(vtype);                                                                               \
        v.m_u.i = qint64(x);                                                                                 \
        v.m_null = false;                                                                                    \
        return v;                                                                                            \
    }
RT_VALUE_INT_FACTORY(fromInteger, qint16, ValueType::Integer)
RT_VALUE_INT_FACTORY(fromLong, qint32, ValueType::Long)
RT_VALUE_INT_FACTORY(fromULong, quint32, ValueType::ULong)
RT_VALUE_INT_FACTORY(fromLongLong, qint64, ValueType::LongLong)
#undef RT_VALUE_INT_FACTORY

Value Value::fromDecimal(const rt::Decimal& x)
{
    Value v = null(ValueType::Decimal);
    // The Decimal is constructed in place over the zeroed integer.
    new (&v.m_u.dec) rt::Decimal(x);
    v.m_null = false;
    return v;
}

Value Value::fromDouble(double x)
{
    Value v = null(ValueType::Double);
    v.m_u.d = x;
    v.m_null = false;
    return v;
}

Value Value::fromReal(float x)
{
    Value v = null(ValueType::Real);
    // realValue narrows this double back to exactly the float given here.
    v.m_u.d = double(x);
    v.m_null = false;
    return v;
}

Value Value::fromBoolean(bool x)
{
    Value v = null(ValueType::Boolean);
    v.m_u.b = x;
    v.m_null = false;
    return v;
}

Value Value::fromDate(QDate d)
{
    Value v = null(ValueType::Date);
    // An invalid date leaves the value a null Date with day 0.
    if (d.isValid()) {
        v.m_u.i = d.toJulianDay();
        v.m_null = false;
    }
    return v;
}

Value Value::fromTime(QTime t)
{
    Value v = null(ValueType::Time);
    if (t.isValid()) {
        // A Time keeps its reading only in m_msecs, and its union stays 0.
        v.m_msecs = t.msecsSinceStartOfDay();
        v.m_null = false;
    }
    return v;
}

Value Value::fromDateTime(const QDateTime& dt)
{
    return fromDateTime(dt.date(), dt.time());
}

Value Value::fromDateTime(QDate date, QTime time)
{
    Value v = null(ValueType::DateTime);
    if (date.isValid() && time.isValid()) {
        v.m_u.i = date.toJulianDay();
        v.m_msecs = time.msecsSinceStartOfDay();
        v.m_null = false;
    }
    return v;
}

bool Value::isNumericType(ValueType type)
{
    switch (type) {
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::ULong:
    case ValueType::LongLong:
    case ValueType::Decimal:
    case ValueType::Double:
    case ValueType::Real:
        return true;
    default:
        return false;
    }
}

bool Value::isIntegerType(ValueType type)
{
    return type == ValueType::Integer || type == ValueType::Long || type == ValueType::ULong
        || type == ValueType::LongLong;
}

QString Value::stringValue() const
{
    Q_ASSERT(m_type == ValueType::String);
    // With the assert compiled out, a mismatched type gives the zero value rather than reading
    // another union member.
    return m_null || m_type != ValueType::String ? QString() : m_u.s;
}

qint64 Value::intValue() const
{
    Q_ASSERT(isIntegerType(m_type));
    return m_null || !isIntegerType(m_type) ? 0 : m_u.i;
}

rt::Decimal Value::decimalValue() const
{
    Q_ASSERT(m_type == ValueType::Decimal);
    return m_null || m_type != ValueType::Decimal ? rt::Decimal() : m_u.dec;
}

double Value::doubleValue() const
{
    Q_ASSERT(m_type == ValueType::Double || m_type == ValueType::Real);
    return m_null || (m_type != ValueType::Double && m_type != ValueType::Real) ? 0.0 : m_u.d;
}

float Value::realValue() const
{
    return float(doubleValue());
}

bool Value::boolValue() const
{
    Q_ASSERT(m_type == ValueType::Boolean);
    return !m_null && m_type == ValueType::Boolean && m_u.b;
}

QDate Value::dateValue() const
{
    Q_ASSERT(m_type == ValueType::Date || m_type == ValueType::DateTime);
    if (m_null || (m_type != ValueType::Date && m_type != ValueType::DateTime))
        return QDate();
    return QDate::fromJulianDay(m_u.i);
}

QTime Value::timeValue() const
{
    Q_ASSERT(m_type == ValueType::Time || m_type == ValueType::DateTime);
    if (m_null || (m_type != ValueType::Time && m_type != ValueType::DateTime))
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(m_msecs);
}

QDateTime Value::dateTimeValue() const
{
    Q_ASSERT(m_type == ValueType::DateTime);
    if (m_null || m_type != ValueType::DateTime)
        return QDateTime();
    // The date and time are rebuilt through rt::DateTime, so the QDateTime has the same form
    // rt::DateTime gives elsewhere.
    return rt::DateTime(QDate::fromJulianDay(m_u.i), QTime::fromMSecsSinceStartOfDay(m_msecs));
}

std::optional<rt::Decimal> Value::toDecimal() const
{
    if (m_null)
        return std::nullopt;
    if (isIntegerType(m_type))
        return rt::Decimal::fromInt64(m_u.i);
    if (m_type == ValueType::Decimal)
        return m_u.dec;
    if (m_type == ValueType::Double)
        return rt::Decimal::fromDouble(m_u.d);
    // A float 0.1f widens to 0.100000001490116119384765625. Going through the float's text gives
    // the decimal 0.1 instead.
    if (m_type == ValueType::Real)
        return rt::Decimal::parse(String(float(m_u.d))); // the float's own shortest text, not the double's
    return std::nullopt;
}

std::optional<double> Value::toDouble() const
{
    if (m_null)
        return std::nullopt;
    if (isIntegerType(m_type))
        return double(m_u.i);
    if (m_type == ValueType::Decimal)
        return m_u.dec.toDouble();
    if (m_type == ValueType::Double || m_type == ValueType::Real)
        return m_u.d;
    return std::nullopt;
}

QString Value::toString() const
{
    return String(*this);
}

// Identity, not run-time equality: Long 5 and LongLong 5 differ here, and two nulls of one type
// are equal.
bool operator==(const Value& a, const Value& b)
{
    if (a.m_type != b.m_type || a.m_null != b.m_null)
        return false;
    if (a.m_null)
        return true;
    switch (a.m_type) {
    case ValueType::String:
        return a.m_u.s == b.m_u.s;
    case ValueType::Decimal:
        return a.m_u.dec == b.m_u.dec;
    case ValueType::Double:
    case ValueType::Real:
        return a.m_u.d == b.m_u.d;
    case ValueType::Boolean:
        return a.m_u.b == b.m_u.b;
    case ValueType::Time:
        return a.m_msecs == b.m_msecs;
    case ValueType::DateTime:
        return a.m_u.i == b.m_u.i && a.m_msecs == b.m_msecs;
    // The integer kinds and Date compare their m_u.i. A Time needs only m_msecs, and a DateTime
    // needs both fields.
    default:
        return a.m_u.i == b.m_u.i;
    }
}

namespace {

int sign(auto diff)
{
    return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}

bool isDateKind(ValueType t)
{
    return t == ValueType::Date || t == ValueType::DateTime;
}

} // namespace

// The order of checks is nulls first, then numbers across kinds, then same-kind text, booleans and
// times, and finally Date with DateTime. Any other pairing gives nullopt; for example a String and
// a Long.
std::optional<int> compare(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    if (Value::isNumericType(ta) && Value::isNumericType(tb)) {
        // Every integer kind, including ULong up to 4294967295, fits a qint64, so the comparison
        // is exact.
        if (Value::isIntegerType(ta) && Value::isIntegerType(tb)) {
            const qint64 x = a.intValue();
            const qint64 y = b.intValue();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // One Double or Real makes the whole comparison inexact: Long 1 against Double 1.0
        // converts both to double and answers 0.
        const bool inexact = ta == ValueType::Double || ta == ValueType::Real || tb == ValueType::Double
            || tb == ValueType::Real;
        if (inexact) {
            const double x = *a.toDouble();
            const double y = *b.toDouble();
            // A NaN is the only value unequal to itself, and it compares with nothing.
            if (x != x || y != y) // NaN compares with nothing
                return std::nullopt;
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Here each operand is an integer kind or a Decimal and is non-null, so both toDecimal
        // calls return a value and the order is exact.
        const auto order = *a.toDecimal() <=> *b.toDecimal();
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (ta == ValueType::String && tb == ValueType::String)
        return sign(a.stringValue().compare(b.stringValue(), Qt::CaseSensitive));
    if (ta == ValueType::Boolean && tb == ValueType::Boolean)
        return int(a.boolValue()) - int(b.boolValue());
    if (ta == ValueType::Time && tb == ValueType::Time)
        return sign(a.timeValue().msecsSinceStartOfDay() - b.timeValue().msecsSinceStartOfDay());
    if (isDateKind(ta) && isDateKind(tb)) {
        const qint64 da = a.dateValue().toJulianDay();
        const qint64 db = b.dateValue().toJulianDay();
        if (da != db)
            return da < db ? -1 : 1;
        // A Date counts as midnight. Date 2024-01-01 against DateTime 2024-01-01 00:00:01 gives 0
        // - 1000 and so -1. timeValue is not called for a Date because it asserts Time or
        // DateTime.
        const int ma = ta == ValueType::DateTime ? a.timeValue().msecsSinceStartOfDay() : 0;
        const int mb = tb == ValueType::DateTime ? b.timeValue().msecsSinceStartOfDay() : 0;
        return sign(ma - mb);
    }
    return std::nullopt;
}

} // namespace rt
