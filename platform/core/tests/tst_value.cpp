/*
 * Tests rt::Value, the typed runtime value: nulls that keep their type, the default text of each
 * type, three-way comparison across types, wall-clock date-times across daylight saving, and
 * copying. Equality with == is identity: the type, the null state and the exact value must all
 * match. rt::equals and its siblings follow runtime comparison instead, where a null or an
 * incomparable pair makes every test false. Tests that depend on the short date format set it
 * themselves.
 */
#include "platform/core/Value.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/core/StringFormat.h"
#include "testsupport/ScopedTimeZone.h"

#include <gtest/gtest.h>

using rt::Value;
using rt::ValueType;

namespace {

rt::Decimal dec(const char16_t* text)
{
    // The parse result is dereferenced without a check, so each literal passed here must be valid
    // decimal text.
    return *rt::Decimal::parse(QStringView(text));
}

} // namespace

TEST(Value, TypedNullsKeepTheirType)
{
    // Each type, made null, must keep its type, give a null string and be identical to another
    // null of the same type.
    for (ValueType t : { ValueType::String, ValueType::Integer, ValueType::Long, ValueType::ULong,
             ValueType::LongLong, ValueType::Decimal, ValueType::Double, ValueType::Real, ValueType::Boolean,
             ValueType::Date, ValueType::Time, ValueType::DateTime }) {
        const Value v = Value::null(t);
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(v.type(), t);
        EXPECT_TRUE(v.toString().isNull());
        EXPECT_EQ(v, Value::null(t));
        // Even a value compared with itself is not equal under runtime comparison when it is null,
        // although == above holds.
        EXPECT_FALSE(rt::equals(v, v)); // null compared with anything is not true
    }
    // A null text is not "" and "" is not null.
    EXPECT_FALSE(Value::fromString(QString()).isNull());
    EXPECT_NE(Value::fromString(u""_qs), Value::null(ValueType::String));
    // Nulls of different types are not identical.
    EXPECT_NE(Value::null(ValueType::Long), Value::null(ValueType::Decimal));
    // An invalid QDate, unlike a null QString, does make a null value.
    EXPECT_TRUE(Value::fromDate(QDate()).isNull());
}

TEST(Value, DefaultTextForms)
{
    // The date forms below follow this format, so 2024-03-07 shows as "03/07/2024".
    rt::setShortDateFormat(u"mm/dd/yyyy"_qs);
    struct Case {
        Value value;
        const char* text;
    };
    // A decimal drops leading and trailing zeros ("-0012.500" gives "-12.5"). Doubles never use an
    // exponent. A time shows milliseconds only when they are nonzero.
    const Case cases[] = {
        { Value::fromInteger(-32768), "-32768" },
        { Value::fromULong(4294967295u), "4294967295" },
        { Value::fromLongLong(-9000000000LL), "-9000000000" },
        { Value::fromDecimal(dec(u"-0012.500")), "-12.5" },
        { Value::fromDouble(0.1), "0.1" },
        { Value::fromDouble(1e21), "1000000000000000000000" },
        { Value::fromDouble(-2.5e-7), "-0.00000025" },
        { Value::fromReal(0.1f), "0.1" },
        { Value::fromBoolean(true), "true" },
        { Value::fromDate(QDate(2024, 3, 7)), "03/07/2024" },
        { Value::fromTime(QTime(9, 5, 30)), "09:05:30" },
        { Value::fromTime(QTime(23, 59, 59, 7)), "23:59:59.007" },
        { Value::fromDateTime(QDateTime(QDate(2020, 12, 31), QTime(0, 0))), "12/31/2020 00:00:00" },
        { Value::fromString(u"text"_qs), "text" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.text)) << c.text;
}

TEST(Value, RunTimeComparison)
{
    const QDateTime second(QDate(2024, 1, 1), QTime(0, 0, 1));
    struct Case {
        Value a;
        Value b;
        std::optional<int> order;
    };
    // Numbers compare by value across types: the ULong 4294967295 is greater than the Long -1 and
    // does not wrap. Decimals keep more digits than a double, so 0.1 is less than
    // 0.10000000000000000001. A date equals the date-time at its midnight.
    const Case cases[] = {
        { Value::fromLong(3), Value::fromInteger(3), 0 },
        { Value::fromULong(4294967295u), Value::fromLong(-1), 1 },
        { Value::fromLongLong(std::numeric_limits<qint64>::min()), Value::fromLongLong(1), -1 },
        { Value::fromLong(2), Value::fromDecimal(dec(u"2.00")), 0 },
        { Value::fromDecimal(dec(u"0.1")), Value::fromDecimal(dec(u"0.10000000000000000001")), -1 },
        { Value::fromDouble(0.5), Value::fromDecimal(dec(u"0.5")), 0 },
        { Value::fromReal(0.5f), Value::fromLong(1), -1 },
        { Value::fromString(u"a"_qs), Value::fromString(u"B"_qs), 1 }, // by character code, case-sensitive
        { Value::fromDate(QDate(2024, 1, 1)), Value::fromDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0))),
            0 },
        // Fractions of a second count.
        { Value::fromDateTime(second.addMSecs(-1)), Value::fromDateTime(second), -1 },
        { Value::fromTime(QTime(0, 0, 0, 1)), Value::fromTime(QTime(0, 0)), 1 },
        { Value::fromBoolean(false), Value::fromBoolean(true), -1 },
        // Null or types that do not compare: no order, every test is false.
        { Value::null(ValueType::Long), Value::fromLong(1), std::nullopt },
        { Value::fromLong(1), Value::null(ValueType::Long), std::nullopt },
        { Value::fromString(u"1"_qs), Value::fromLong(1), std::nullopt },
        { Value::fromDouble(std::nan("")), Value::fromDouble(1), std::nullopt },
    };
    for (const Case& c : cases) {
        // An empty optional means no order. A present result is reduced to its sign before it is
        // checked, so only the sign matters.
        const auto order = rt::compare(c.a, c.b);
        EXPECT_EQ(order.has_value(), c.order.has_value()) << c.a.toString().toStdString();
        if (order && c.order) {
            EXPECT_EQ(*order < 0 ? -1 : (*order > 0 ? 1 : 0), *c.order) << c.a.toString().toStdString();
        }
        // With no order, equals, notEquals, lessThan and greaterOrEqual are all false, so
        // notEquals is not the negation of equals.
        EXPECT_EQ(rt::equals(c.a, c.b), c.order == 0);
        EXPECT_EQ(rt::notEquals(c.a, c.b), c.order && *c.order != 0);
        EXPECT_EQ(rt::lessThan(c.a, c.b), c.order && *c.order < 0);
        EXPECT_EQ(rt::greaterOrEqual(c.a, c.b), c.order && *c.order >= 0);
    }
}

// A date-time is a wall clock: one in the hour that daylight saving skips or repeats stays what it
// reads, whether made from a date and a time, read from text or handed on as a QDateTime.
TEST(Value, DateTimesKeepTheirWallClockAcrossDaylightSaving)
{
    // The zone is set only for this test's scope, and the first two cases fall in the hour its
    // clocks skip and repeat.
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    rt::setShortDateFormat(QStringLiteral("yyyy-mm-dd"));
    const struct {
        const char* what;
        QDate date;
        QTime time;
        const char16_t* text;
    } cases[] = {
        { "skipped hour", QDate(2024, 3, 31), QTime(2, 30), u"2024-03-31 02:30:00" },
        { "repeated hour", QDate(2024, 10, 27), QTime(2, 30, 0, 5), u"2024-10-27 02:30:00.005" },
        { "ordinary hour", QDate(2024, 6, 30), QTime(14, 5, 9), u"2024-06-30 14:05:09" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The value is built from a date and a time, then checked for identity against the same
        // moment made through QDateTime, through rt::DateTime and from text.
        const Value v = Value::fromDateTime(c.date, c.time);
        const QDateTime dt = v.dateTimeValue();
        ASSERT_TRUE(dt.isValid());
        EXPECT_EQ(dt.date(), c.date);
        EXPECT_EQ(dt.time(), c.time);
        EXPECT_EQ(Value::fromDateTime(dt), v);
        EXPECT_EQ(Value::fromDateTime(rt::DateTime(c.date, c.time)), v);
        const auto read = rt::DateTime(QStringView(c.text));
        ASSERT_TRUE(read && read->isValid());
        EXPECT_EQ(Value::fromDateTime(*read), v);
        EXPECT_EQ(rt::String(dt), QString::fromUtf16(c.text));
        // Seconds after midnight count the wall clock: 02:30 gives 9000 even on the day that hour
        // is skipped, and the 5 ms of the repeated-hour case are dropped by the integer division.
        EXPECT_EQ(rt::SecondsAfter(rt::DateTime(c.date), dt), c.time.msecsSinceStartOfDay() / 1000);
    }
    // Puts the default short date format back for later tests.
    rt::setShortDateFormat(QString::fromLatin1(rt::kDefaultShortDateFormat));
}

TEST(Value, CopiesShareTextAndSurviveReassignment)
{
    Value a = Value::fromString(QString(1000, u'x'));
    Value b = a;
    // A copy shares the text buffer; both point at the same data.
    EXPECT_EQ(a.stringValue().constData(), b.stringValue().constData()); // shared, not copied
    Value c = std::move(a);
    EXPECT_EQ(c, b);
    b = Value::fromLong(5); // a string replaced by a number releases the text
    EXPECT_EQ(b.intValue(), 5);
    // Self-assignment must leave the text intact.
    c = c;
    EXPECT_EQ(c.stringValue().size(), 1000);
    // Converting 0.1f to a decimal gives exactly 0.1, not the float's binary expansion.
    EXPECT_EQ(*Value::fromReal(0.1f).toDecimal(), dec(u"0.1"));
    const QDateTime dt = rt::DateTime(QDate(2020, 2, 29), QTime(13, 1, 2, 345));
    EXPECT_EQ(Value::fromDateTime(dt).dateTimeValue(), dt);
    EXPECT_NE(Value::fromDateTime(dt), Value::fromDateTime(dt.addMSecs(1))); // identity sees the milliseconds
    EXPECT_NE(Value::fromLong(1), Value::fromLongLong(1)); // and the type
}
