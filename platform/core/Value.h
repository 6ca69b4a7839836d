#pragma once
// One run-time value with its type: what a grid item, a host variable or a parameter holds.
// Every type has its own null (a null string, a null number, a null date...), because grids are
// handed typed nulls and an embedded SELECT must tell a NULL column from 0 or "".
//
// The value is 32 bytes and cheap to copy (text is an implicitly shared QString), so grid
// engines can keep millions. Dates and times are kept as a day number and milliseconds of the
// day: a wall-clock reading without a time zone, as the run time kept it.
//
// Comparisons follow the run time: a comparison with a null operand is "not true" (rt::equals,
// rt::lessThan... answer false; rt::compare answers nullopt). operator== is identity instead
// (same type, both null or equal), for containers, change detection and tests.

#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace rt {

enum class ValueType : quint8 {
    String,
    Integer, // 16-bit signed
    Long, // 32-bit signed
    ULong, // 0..4294967295
    LongLong, // 64-bit signed
    Decimal,
    Double,
    Real, // single precision
    Boolean,
    Date,
    Time, // with milliseconds
    DateTime, // with milliseconds
};

class Value {
public:
    Value() noexcept; // a null String
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value null(ValueType type);

    // Each factory gives a non-null value, also from a null QString (use null() for a null).
    static Value fromString(const QString& text);
    // An empty text (or a null QString) gives a null String: an empty text as the database stores it.
    static Value fromStringOrNull(const QString& text);
    static Value fromInteger(qint16 v);
    static Value fromLong(qint32 v);
    static Value fromULong(quint32 v);
    static Value fromLongLong(qint64 v);
    static Value fromDecimal(const rt::Decimal& v);
    static Value fromDouble(double v);
    static Value fromReal(float v);
    static Value fromBoolean(bool v);
    static Value fromDate(QDate d); // an invalid QDate gives a null Date
    static Value fromTime(QTime t); // an invalid QTime gives a null Time
    // The date and time the QDateTime shows, whatever its zone; a QDateTime without both gives a
    // null DateTime.
    static Value fromDateTime(const QDateTime& dt);
    static Value fromDateTime(QDate date, QTime time); // an invalid date or time gives a null DateTime

    ValueType type() const { return m_type; }
    bool isNull() const { return m_null; }
    bool isNumeric() const { return isNumericType(m_type); }
    static bool isNumericType(ValueType type);
    static bool isIntegerType(ValueType type);

    // Typed accessors: the value of this type, or the type's zero value when null. Asking a
    // value for another type's accessor is a programming error (asserted in debug builds).
    QString stringValue() const;
    qint64 intValue() const; // Integer, Long, ULong, LongLong
    rt::Decimal decimalValue() const;
    double doubleValue() const; // Double and Real
    float realValue() const;
    bool boolValue() const;
    QDate dateValue() const;
    QTime timeValue() const;
    QDateTime dateTimeValue() const; // the wall-clock form of rt::DateTime(date, time)

    // Any numeric type as a decimal or a double; nullopt when null, not numeric, or (decimal of a
    // double) beyond 38 digits.
    std::optional<rt::Decimal> toDecimal() const;
    std::optional<double> toDouble() const;

    // The run time's default text form: plain digits with "-" and "." (no grouping, no
    // exponent), "true"/"false", dates and date-times in the workstation's short date format,
    // times as hh:mm:ss (".fff" only when there are milliseconds). Null gives a null QString.
    QString toString() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    void destroy() noexcept;
    void copyFrom(const Value& other);

    ValueType m_type = ValueType::String;
    bool m_null = true;
    qint32 m_msecs = 0; // Time and DateTime: milliseconds since midnight
    union Storage {
        Storage()
            : i(0)
        {
        }
        ~Storage() { }
        qint64 i; // integer kinds; Date and DateTime: Julian day
        double d; // Double and Real (a float widens exactly)
        bool b;
        rt::Decimal dec;
        QString s;
    } m_u;
};

// Run-time comparison: nullopt when either operand is null or the types do not compare;
// otherwise <0, 0, >0. Numbers compare across numeric types (exactly unless a Double or Real
// takes part); a Date compares with a DateTime as that date at midnight; text compares by
// character code, case-sensitive.
std::optional<int> compare(const Value& a, const Value& b);

// "Not true" for a null operand or types that do not compare.
inline bool equals(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c == 0;
}
inline bool notEquals(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c != 0;
}
inline bool lessThan(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c < 0;
}
inline bool lessOrEqual(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c <= 0;
}
inline bool greaterThan(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c > 0;
}
inline bool greaterOrEqual(const Value& a, const Value& b)
{
    auto c = compare(a, b);
    return c && *c >= 0;
}

} // namespace rt
