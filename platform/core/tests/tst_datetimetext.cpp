/*
 * Tests reading dates, times and date-times from text. Dates follow the workstation's short-date
 * order, and ISO text is accepted in any order. The Is- checks must agree with the parsers. String
 * output must read back unchanged in several orders.
 */
#include "platform/core/DateTimeText.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/core/StringFormat.h"

#include <gtest/gtest.h>

namespace {

class DateTimeText : public ::testing::Test {
protected:
    // Each test may change the process-wide short-date format, so it is restored to the default
    // afterwards.
    void TearDown() override { rt::setShortDateFormat(QString::fromLatin1(rt::kDefaultShortDateFormat)); }
};

} // namespace

TEST_F(DateTimeText, DateFollowsTheWorkstationOrder)
{
    struct Case {
        const char* format;
        const char16_t* text;
        QDate expected; // invalid: not a date
    };
    // Two-digit years pivot: 49 reads as 2049, 50 as 1950. A time after the date is accepted only
    // when it is itself valid. A field with too many digits, a trailing character or a leading
    // separator rejects the text.
    const Case cases[] = {
        { "mm/dd/yyyy", u"12/31/2020", QDate(2020, 12, 31) },
        { "mm/dd/yyyy", u" 1/5/2020 ", QDate(2020, 1, 5) },
        { "mm/dd/yyyy", u"12-31-2020", QDate(2020, 12, 31) }, // any non-digit separates
        { "mm/dd/yyyy", u"31/12/2020", QDate() },
        { "mm/dd/yyyy", u"02/29/2024", QDate(2024, 2, 29) },
        { "mm/dd/yyyy", u"02/29/2023", QDate() },
        { "mm/dd/yyyy", u"02/30/2020", QDate() },
        { "mm/dd/yyyy", u"00/00/0000", QDate() },
        { "mm/dd/yyyy", u"12/31/49", QDate(2049, 12, 31) },
        { "mm/dd/yyyy", u"12/31/50", QDate(1950, 12, 31) },
        { "mm/dd/yyyy", u"2020-12-31", QDate(2020, 12, 31) }, // ISO whatever the order
        { "mm/dd/yyyy", u"2020-12-31 23:59:59", QDate(2020, 12, 31) },
        { "mm/dd/yyyy", u"12/31/2020 10:30 PM", QDate(2020, 12, 31) },
        { "mm/dd/yyyy", u"12/31/2020 25:00", QDate() },
        { "mm/dd/yyyy", u"12/31/2020x", QDate() },
        { "mm/dd/yyyy", u"123/1/2020", QDate() },
        { "mm/dd/yyyy", u"12/31/20201", QDate() },
        { "mm/dd/yyyy", u"12/31", QDate() },
        { "mm/dd/yyyy", u"/12/31/2020", QDate() },
        { "mm/dd/yyyy", u"", QDate() },
        { "dd/mm/yyyy", u"31/12/2020", QDate(2020, 12, 31) },
        { "dd.mm.yyyy", u"1.2.2021", QDate(2021, 2, 1) },
        { "dd/mm/yyyy", u"12/31/2020", QDate() },
        { "yyyy/mm/dd", u"20/12/31", QDate(2020, 12, 31) },
    };
    for (const Case& c : cases) {
        rt::setShortDateFormat(QString::fromLatin1(c.format));
        const auto d = rt::Date(QStringView(c.text));
        EXPECT_EQ(d.value_or(QDate()), c.expected)
            << c.format << " " << QString::fromUtf16(c.text).toStdString();
        // IsDate must accept exactly the texts Date reads.
        EXPECT_EQ(rt::IsDate(QStringView(c.text)), c.expected.isValid());
    }
}

TEST_F(DateTimeText, TimeForms)
{
    struct Case {
        const char16_t* text;
        QTime expected;
    };
    // 12 AM is midnight and 12 PM is noon. An hour of 13 with PM, or 0 with AM, is refused. Up to
    // six fraction digits are read and cut to milliseconds, so 789123 gives 789; seven digits are
    // refused.
    const Case cases[] = {
        { u"09:05:30", QTime(9, 5, 30) },
        { u"9:5", QTime(9, 5) },
        { u" 23:59 ", QTime(23, 59) },
        { u"10:30 PM", QTime(22, 30) },
        { u"10:30pm", QTime(22, 30) },
        { u"12:00 AM", QTime(0, 0) },
        { u"12:00 PM", QTime(12, 0) },
        { u"12:34:56.789123", QTime(12, 34, 56, 789) },
        { u"12:34:56.5", QTime(12, 34, 56, 500) },
        { u"13:00 PM", QTime() },
        { u"0:30 AM", QTime() },
        { u"24:00", QTime() },
        { u"10:60", QTime() },
        { u"10", QTime() },
        { u"10:30:", QTime() },
        { u"10:30 XM", QTime() },
        { u"12:34:56.1234567", QTime() },
        { u"", QTime() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::Time(QStringView(c.text)).value_or(QTime()), c.expected)
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(rt::IsTime(QStringView(c.text)), c.expected.isValid());
    }
}

TEST_F(DateTimeText, DateTimeAndRoundTripThroughString)
{
    EXPECT_EQ(rt::DateTime(u"2024-02-29T13:01:02.345").value_or(QDateTime()),
        rt::DateTime(QDate(2024, 2, 29), QTime(13, 1, 2, 345)));
    // A date without a time reads as that date at midnight. A stray "T" after it makes the text
    // invalid.
    EXPECT_EQ(
        rt::DateTime(u"03/07/2024").value_or(QDateTime()), rt::DateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_FALSE(rt::DateTime(u"03/07/2024 T").has_value());
    const auto parts = rt::DateTimeParts(u"03/07/2024 1:02 PM");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->date, QDate(2024, 3, 7));
    EXPECT_EQ(parts->time, QTime(13, 2));
    // A run of 100 digits is not read as any date-time.
    EXPECT_FALSE(rt::DateTime(QString(100, u'1')).has_value());

    // Date(String(d)) gives d back in every workstation order.
    for (const char* format : { "mm/dd/yyyy", "dd/mm/yyyy", "dd.mm.yyyy", "yyyy-mm-dd", "m/d/yy" }) {
        rt::setShortDateFormat(QString::fromLatin1(format));
        for (const QDate d : { QDate(2020, 1, 2), QDate(1999, 12, 31), QDate(2049, 2, 28) }) {
            EXPECT_EQ(rt::Date(rt::String(d)).value_or(QDate()), d) << format;
            const QDateTime dt = rt::DateTime(d, QTime(23, 59, 58, 999));
            // A milliseconds part of 999 checks that String keeps fractions that Date-time reading
            // then restores.
            EXPECT_EQ(rt::DateTime(rt::String(dt)).value_or(QDateTime()), dt) << format;
        }
    }
}
