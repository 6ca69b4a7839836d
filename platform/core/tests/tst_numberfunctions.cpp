/*
 * Checks the conversion functions of rt: Integer, Long, LongLong, Dec, Double, Round, Truncate,
 * RGB and Rand. The whole-number conversions must truncate fractions toward zero. They must return
 * 0, not a wrapped value, for text that is not a number and for values outside their type's range.
 * Rand is sampled many times to check that it stays in range and reaches both ends.
 */
#include "platform/core/NumberFunctions.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

TEST(NumberFunctions, WholeNumbersOfTextNeverWrap)
{
    struct Case {
        const char16_t* text;
        qint16 integer;
        qint32 longValue;
    };
    // The text is read as a number and then truncated: "12.9" gives 12, and "-1.5e1" is exactly
    // -15. 40000 fits Long but not the 16 bits of Integer, so Integer gives 0, and 2147483648 is
    // out of range for both.
    const Case cases[] = {
        { u"12", 12, 12 },
        { u" 007 ", 7, 7 },
        { u"-32768", -32768, -32768 },
        { u"40000", 0, 40000 }, // out of 16-bit range: 0, not -25536
        { u"2147483648", 0, 0 },
        { u"-2147483648", 0, std::numeric_limits<qint32>::min() },
        { u"12.9", 12, 12 },
        { u"-12.9", -12, -12 },
        { u"1e2", 100, 100 },
        { u"-1.5e1", -15, -15 },
        { u"!", 0, 0 },
        { u"", 0, 0 },
        { u"1,000", 0, 0 },
        { u"99999999999999999999999999999999999999999", 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::Integer(QStringView(c.text)), c.integer) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(rt::Long(QStringView(c.text)), c.longValue) << QString::fromUtf16(c.text).toStdString();
    }
    EXPECT_EQ(rt::LongLong(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(rt::LongLong(u"9223372036854775808"), 0);
}

TEST(NumberFunctions, WholeNumbersOfRealsTruncateTowardZero)
{
    struct Case {
        double v;
        qint16 integer;
        qint32 longValue;
    };
    // 3e9, NaN and infinity each give 0 for both widths, because none of them fits 32 bits.
    const Case cases[] = {
        { 299.99, 299, 299 },
        { -1.5, -1, -1 },
        { 32767.9, 32767, 32767 },
        { 40000.0, 0, 40000 },
        { 3e9, 0, 0 },
        { std::nan(""), 0, 0 },
        { INFINITY, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::Integer(c.v), c.integer) << c.v;
        EXPECT_EQ(rt::Long(c.v), c.longValue) << c.v;
    }
    // The progress bar forms ratio x width in single precision.
    const float ratio = 0.7f;
    EXPECT_EQ(rt::Integer(ratio * 300.0f), 210);
    // A Decimal argument also truncates toward zero: -7.99 gives -7.
    EXPECT_EQ(rt::Integer(*rt::Decimal::parse(u"-7.99")), -7);
}

TEST(NumberFunctions, DecDoubleRoundTruncate)
{
    // Dec and Double give zero for text the grammar rejects, such as "abc" and "1,5". Double also
    // gives zero for text whose value overflows a double, such as "1e999".
    EXPECT_EQ(rt::Dec(u" 12.50 ").toString(), u"12.5");
    EXPECT_TRUE(rt::Dec(u"abc").isZero());
    EXPECT_EQ(rt::Double(u"1e300"), 1e300);
    EXPECT_EQ(rt::Double(u"+0.1"), 0.1);
    EXPECT_EQ(rt::Double(u"1,5"), 0.0);
    EXPECT_EQ(rt::Double(u"1e999"), 0.0);

    EXPECT_EQ(rt::Round(rt::Dec(u" 12.345 "), 2).toString(), u"12.35");
    EXPECT_EQ(rt::Truncate(rt::Dec(u" 12.345 "), 2).toString(), u"12.34");
    // The quotient 999999 / 1000000 * 100 is just under 100, so dropping its fraction gives 99.
    EXPECT_EQ(rt::Truncate(4000000000.0 / 1000000, 0), 4000.0);
    EXPECT_EQ(rt::Truncate(999999.0 / 1000000 * 100, 0), 99.0);
    EXPECT_EQ(rt::Truncate(-2.7, 0), -2.0);
    // Rounding works on the double's shortest decimal text: 2.675 is 2.68, not 2.67.
    EXPECT_EQ(rt::Round(2.675, 2), 2.68);
    // A double too large for Decimal comes back from Round as the same value.
    EXPECT_EQ(rt::Round(1e300, 2), 1e300);
}

TEST(NumberFunctions, RgbAndRand)
{
    // RGB puts red in the low byte, green in the next byte and blue above them: (128, 0, 128)
    // gives 128 + 128 * 65536 = 8388736. Parts outside 0..255 are clamped, so (300, -1, 0) gives
    // 255.
    EXPECT_EQ(rt::RGB(255, 255, 255), 16777215);
    EXPECT_EQ(rt::RGB(128, 0, 128), 8388736);
    EXPECT_EQ(rt::RGB(0, 128, 128), 8421376);
    EXPECT_EQ(rt::RGB(300, -1, 0), 255);
    // Each of 5000 draws of Rand(92) must lie in 1..92, and both 1 and 92 must appear. Rand(1) can
    // only give 1, and Rand(0) gives 0.
    bool seen1 = false, seen92 = false;
    for (int i = 0; i < 5000; ++i) {
        const qint32 r = rt::Rand(92);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 92);
        seen1 |= r == 1;
        seen92 |= r == 92;
    }
    EXPECT_TRUE(seen1 && seen92);
    EXPECT_EQ(rt::Rand(1), 1);
    EXPECT_EQ(rt::Rand(0), 0);
}
