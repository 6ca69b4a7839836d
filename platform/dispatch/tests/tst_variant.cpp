/*
 * Checks Variant's conversions of each kind to integer, double and text from a table. Also checks
 * the wording and exception types of failed conversions, the separation of the two text kinds, and
 * the fixed texts of dates, floats and currency. The date tests include values before the epoch
 * and a reading inside a daylight-saving gap, run with TZ switched and then restored.
 */
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Variant.h"

#include <gtest/gtest.h>

#include <functional>

using dispatch::EConvertError;
using dispatch::EVariantError;
using dispatch::Variant;
using dispatch::VarType;

namespace {

struct Conversion {
    const char* what;
    Variant value;
    const char* text; // nullptr: toText raises
    bool intOk;
    qint32 asInt;
    bool doubleOk;
    double asDouble;
};

TEST(Variant, ConvertsEachKindToIntDoubleAndText)
{
    // Worked rows: 0.1 + 0.2 prints as "0.3" at 15 digits and rounds to 0. Currency 123450 is
    // 12.345, which rounds to 12. Date 35949.5872569444 is 35949 days after 30 December 1899 plus
    // 50739 s, that is 14:05:39, and it rounds to 35950. "1.5e2" is a valid double but not an
    // integer.
    const Conversion cases[] = {
        { "empty", Variant(), "", true, 0, true, 0.0 },
        { "null", Variant::null(), "", false, 0, false, 0 },
        { "integer", Variant(qint32(-42)), "-42", true, -42, true, -42.0 },
        { "smallint", Variant::smallint(7), "7", true, 7, true, 7.0 },
        { "byte", Variant::byte(200), "200", true, 200, true, 200.0 },
        { "boolean true", Variant(true), "True", true, 1, true, 1.0 },
        { "boolean false", Variant(false), "False", true, 0, true, 0.0 },
        { "double rounds half to even", Variant(2.5), "2.5", true, 2, true, 2.5 },
        { "double rounds up", Variant(3.5), "3.5", true, 4, true, 3.5 },
        { "double 15 digits", Variant(0.1 + 0.2), "0.3", true, 0, true, 0.1 + 0.2 },
        { "single", Variant::single(0.5f), "0.5", true, 0, true, 0.5 },
        { "currency", Variant::currency(123450), "12.345", true, 12, true, 12.345 },
        { "negative currency", Variant::currency(-5), "-0.0005", true, 0, true, -0.0005 },
        { "date", Variant::date(35949.5872569444), "1998-06-03 14:05:39", true, 35950, true,
            35949.5872569444 },
        { "text integer", Variant::string(QStringLiteral(" 12 ")), " 12 ", true, 12, true, 12.0 },
        { "text real", Variant::oleStr(QStringLiteral("1.5e2")), "1.5e2", false, 0, true, 150.0 },
        { "text word", Variant::string(QStringLiteral("x")), "x", false, 0, false, 0 },
        { "text grouped", Variant::string(QStringLiteral("1,000")), "1,000", false, 0, false, 0 },
        { "empty text", Variant::oleStr(QString()), "", false, 0, false, 0 },
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.toText(), QString::fromUtf8(c.text));
        if (c.intOk)
            EXPECT_EQ(c.value.toInt(), c.asInt);
        else
            EXPECT_THROW(c.value.toInt(), dispatch::Exception);
        if (c.doubleOk)
            EXPECT_DOUBLE_EQ(c.value.toDouble(), c.asDouble);
        else
            EXPECT_THROW(c.value.toDouble(), dispatch::Exception);
    }
}

TEST(Variant, ConversionErrorsSayWhatFailed)
{
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const dispatch::Exception& e) {
            return e.message();
        }
        return QStringLiteral("(nothing raised)");
    };
    EXPECT_EQ(message([] { Variant::string(QStringLiteral("abc")).toInt(); }),
        QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(message([] { Variant::oleStr(QStringLiteral("1.2.3")).toDouble(); }),
        QStringLiteral("'1.2.3' is not a valid floating point value"));
    EXPECT_EQ(message([] { Variant::null().toInt(); }),
        QStringLiteral("Could not convert variant of type (Null) into type (Integer)"));
    // A number out of range raises EVariantError, while a text out of range raises EConvertError.
    EXPECT_THROW(Variant(3.0e10).toInt(), EVariantError);
    EXPECT_THROW(Variant::string(QStringLiteral("2147483648")).toInt(), EConvertError);
    // A text naming infinity is refused.
    EXPECT_THROW(Variant::string(QStringLiteral("inf")).toDouble(), EConvertError);
}

TEST(Variant, TextKindsStayApart)
{
    EXPECT_EQ(Variant::oleStr(QStringLiteral("a")).type(), VarType::OleStr);
    EXPECT_EQ(Variant::string(QStringLiteral("a")).type(), VarType::String);
    // Equality compares kinds first, so equal texts of different kinds differ.
    EXPECT_FALSE(Variant::oleStr(QStringLiteral("a")) == Variant::string(QStringLiteral("a")));
    EXPECT_TRUE(Variant::string(QStringLiteral("a")) == Variant::string(QStringLiteral("a")));
}

TEST(Variant, DateTextLeavesOutTheZeroPart)
{
    const QDateTime morning(QDate(1998, 6, 3), QTime(14, 5, 9));
    EXPECT_EQ(dispatch::DateText(dispatch::DateFromDateTime(morning)), QStringLiteral("1998-06-03 14:05:09"));
    // The round trip is exact: 14:05:09 is 50709000 ms, stored as a fraction of the day and
    // recovered by rounding to the millisecond.
    EXPECT_EQ(dispatch::DateTimeFromDate(dispatch::DateFromDateTime(morning)), morning);
    EXPECT_EQ(dispatch::DateText(35949.0), QStringLiteral("1998-06-03"));
    EXPECT_EQ(dispatch::DateText(0.25), QStringLiteral("06:00:00"));
    // Before the epoch the fraction counts forward from the date's midnight.
    EXPECT_EQ(dispatch::DateTimeFromDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // Going back, the date gives -1 and the time subtracts 0.25.
    EXPECT_DOUBLE_EQ(dispatch::DateFromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(Variant, DateTimesKeepTheirWallClockAcrossADaylightSavingChange)
{
    // TZ is saved so the end of the test can restore it; tzset makes the C library read the
    // variable again.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    // 02:30 does not exist on 2021-03-14 in New York; the value is a wall-clock reading all the same.
    const double days = dispatch::DateFromDateTime(QDateTime(QDate(2021, 3, 14), QTime(1, 30)));
    // Adding one hour, 1/24 of a day, to 01:30 gives 02:30 on the same date. It prints unchanged
    // because no zone arithmetic takes place.
    EXPECT_EQ(dispatch::DateText(days + 1.0 / 24.0), QStringLiteral("2021-03-14 02:30:00"));
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST(Variant, FloatAndCurrencyTexts)
{
    EXPECT_EQ(dispatch::FloatText(0.0), QStringLiteral("0"));
    // Negative zero compares equal to 0, so it also prints as "0".
    EXPECT_EQ(dispatch::FloatText(-0.0), QStringLiteral("0"));
    // Rounded to 15 significant digits.
    EXPECT_EQ(dispatch::FloatText(1.0 / 3.0), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(dispatch::FloatText(123456789012345678.0), QStringLiteral("1.23456789012346e+17"));
    EXPECT_EQ(dispatch::CurrencyText(10000), QStringLiteral("1"));
    // The smallest qint64 prints without overflow.
    EXPECT_EQ(
        dispatch::CurrencyText(std::numeric_limits<qint64>::min()), QStringLiteral("-922337203685477.5808"));
}

} // namespace
