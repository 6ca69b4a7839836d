/*
 * Tests the mask-driven text forms that rt::String gives dates, times and numbers, and the plain
 * forms it gives when there is no mask. Some date cases depend on the process-wide short date
 * format, which one test changes. The fixture puts the default format back after every test, so
 * each test starts from the same format. Number cases are built from exact decimals read from
 * text, and a few double, int, float and typed-null values are checked alongside them.
 */
#include "platform/core/StringFormat.h"

#include "platform/core/ShortDateFormat.h"

#include <gtest/gtest.h>

namespace {

class StringFormat : public ::testing::Test {
protected:
    // TearDown runs after each test, whether it passed or failed, so a format set by one test
    // never reaches the next.
    void TearDown() override { rt::setShortDateFormat(QString::fromLatin1(rt::kDefaultShortDateFormat)); }
};

rt::Decimal dec(const char* text)
{
    // The parse result is dereferenced without a check, so each literal passed here must be valid
    // decimal text.
    return *rt::Decimal::parse(QString::fromLatin1(text));
}

} // namespace

TEST_F(StringFormat, DateAndTimeMasks)
{
    const QDateTime thursday(QDate(2024, 3, 7), QTime(13, 7, 5, 45));
    const QDateTime midnight(QDate(2024, 3, 7), QTime(0, 0));
    const QDateTime noon(QDate(2024, 3, 7), QTime(12, 0));
    struct Case {
        QDateTime value;
        const char* mask;
        const char* text;
    };
    const Case cases[] = {
        { thursday, "mm/dd/yyyy", "03/07/2024" },
        { thursday, "m/d/yy", "3/7/24" },
        { thursday, "dd-mmm-yyyy", "07-Mar-2024" },
        { thursday, "dddd, mmmm d", "Thursday, March 7" },
        { thursday, "hh:mm:ss", "13:07:05" }, // 24-hour without AM/PM
        { thursday, "h:mm AM/PM", "1:07 PM" }, // "mm" after "h:" is the minute
        { thursday, "hh:mm am/pm", "01:07 pm" },
        { thursday, "h:mm a/p", "1:07 p" },
        { thursday, "mm:ss", "07:05" }, // "mm" before seconds is the minute
        { thursday, "hh:mm:ss.fff", "13:07:05.045" },
        { thursday, "yyyy-mm-dd hh:mm", "2024-03-07 13:07" },
        { thursday, "\"at\" h \\h", "at 13 h" }, // quoted text and escaped letters are copied
        { midnight, "mm/dd/yyyy h:mm AM/PM", "03/07/2024 12:00 AM" },
        { noon, "h:mm AM/PM", "12:00 PM" },
    };
    // The mask is streamed on failure so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(rt::String(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text)) << c.mask;
    EXPECT_EQ(rt::String(QTime(9, 5, 30), u"hh:mm:ss"), u"09:05:30");
    EXPECT_EQ(rt::String(QDate(2020, 12, 31), u"mm/dd/yyyy"), u"12/31/2020");
    // An invalid QDate gives a null string, not an empty one, so a caller can tell a missing date
    // from text.
    EXPECT_TRUE(rt::String(QDate(), u"mm/dd/yyyy").isNull());
}

TEST_F(StringFormat, DisplayFormatsFollowTheWorkstation)
{
    // The dot-separated format appears in the unmasked date and date-time and in the [ShortDate]
    // and [General] names, which match in any letter case.
    rt::setShortDateFormat(u"dd.mm.yyyy"_qs);
    const QDateTime dt(QDate(2024, 3, 7), QTime(13, 7));
    EXPECT_EQ(rt::String(dt.date()), u"07.03.2024");
    EXPECT_EQ(rt::String(dt), u"07.03.2024 13:07:00");
    EXPECT_EQ(rt::String(dt, u"[ShortDate]"), u"07.03.2024");
    // A named format can be followed by mask text: "[shortdate]" gives "07.03.2024" and " h:mm
    // AM/PM" appends " 1:07 PM".
    EXPECT_EQ(rt::String(dt, u"[shortdate] h:mm AM/PM"), u"07.03.2024 1:07 PM");
    EXPECT_EQ(rt::String(dt, u"[General]"), u"07.03.2024 13:07:00");
    EXPECT_EQ(rt::String(dec("12.50"), u"[general]"), u"12.5");
    // The milliseconds appear because they are nonzero.
    EXPECT_EQ(rt::String(QTime(0, 0, 1, 5)), u"00:00:01.005");
}

TEST_F(StringFormat, NumberMasks)
{
    struct Case {
        const char* value;
        const char* mask;
        const char* text;
    };
    // Semicolons split a mask into positive, negative and zero sections: -1234.5 takes
    // "($#,##0.00)" and gives "($1,234.50)", and 0 takes the quoted "none".
    const Case cases[] = {
        { "4000", "###,###", "4,000" }, { "1234567", "###,###", "1,234,567" }, { "999", "###,###", "999" },
        { "-1234", "###,###", "-1,234" }, { "0", "###", "0" }, // never empty
        { "57", "###", "57" }, { "12.345", "0.00", "12.35" }, { "-12.345", "0.00", "-12.35" },
        { "-0.001", "0.00", "0.00" }, // rounds to zero: no sign
        { "0.5", "#.##", ".5" }, { "1234.5", "#,##0.00", "1,234.50" }, { "42", "000", "042" },
        { "4000", "###,### Mb", "4,000 Mb" }, { "-1234.5", "$#,##0.00;($#,##0.00)", "($1,234.50)" },
        { "0", "#,##0;-#,##0;\"none\"", "none" },
        { "0.625", "0%", "63%" }, // a percent sign shows the value times 100
        { "0.4925", "0.0%", "49.3%" }, { "0.5", "0\"%\"", "1%" }, // a quoted sign is plain text
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::String(dec(c.value), QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " " << c.mask;
    // 4000000000.0 / 1000000 is the double 4000.0, and it formats the same as the decimal and int
    // forms.
    EXPECT_EQ(rt::String(4000000000.0 / 1000000, u"###,###"), u"4,000");
    EXPECT_EQ(rt::String(4000, u"###,###"), u"4,000");
    // The float 0.1f is not exactly 0.1, yet the "0.0" mask still shows "0.1".
    EXPECT_EQ(rt::String(rt::Value::fromReal(0.1f), u"0.0"), u"0.1");
    EXPECT_TRUE(rt::String(rt::Value::null(rt::ValueType::Long), u"###").isNull());
}

TEST_F(StringFormat, PlainNumbersHaveNoExponentOrGrouping)
{
    // The unmasked form never uses an exponent or group separators: 1e22 prints every digit,
    // 1.5e-5 prints as 0.000015, and negative zero prints as "0".
    EXPECT_EQ(rt::String(-120), u"-120");
    EXPECT_EQ(rt::String(qint64(1) << 40), u"1099511627776");
    EXPECT_EQ(rt::String(1e22), u"10000000000000000000000");
    EXPECT_EQ(rt::String(1.5e-5), u"0.000015");
    EXPECT_EQ(rt::String(-0.0), u"0");
    // 16777215 is 2^24 − 1, which a float holds exactly, so it prints as a whole number.
    EXPECT_EQ(rt::String(16777215.0f), u"16777215");
}
