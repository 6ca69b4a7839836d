/*
 * Checks the number grammar rt::IsNumber and the scanner rt::scanNumber, which splits accepted
 * text into a sign, whole digits, fraction digits and an exponent. Accepted text may have spaces
 * around it, an optional sign, ASCII digits, and a fraction with digits on both sides of the
 * point. It may end with an exponent that has an optional sign.
 */
#include "platform/core/NumberText.h"

#include <QString>

#include <gtest/gtest.h>

TEST(NumberText, IsNumberGrammar)
{
    struct Case {
        const char16_t* text;
        bool number;
    };
    const Case cases[] = {
        { u"0", true },
        { u"-1", true },
        { u"+1", true },
        { u" 007 ", true },
        { u"12.34", true },
        { u"1e2", true },
        { u"1.5E-3", true },
        { u"-1e+2", true },
        { u"", false },
        { u"   ", false },
        { u"-", false },
        { u".5", false },
        { u"5.", false },
        { u"1 2", false },
        { u"1,000", false },
        { u"1,5", false },
        { u"1e", false },
        { u"e5", false },
        { u"\t1", false },
        { u"1-", false },
        { u"--1", false },
        { u"١٢", false }, // Arabic-Indic digits are not ASCII digits
        { u"0x10", false },
        { u"1.2.3", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::IsNumber(QStringView(c.text)), c.number) << QString::fromUtf16(c.text).toStdString();
}

TEST(NumberText, ScanSplitsTheParts)
{
    // Leading zeros and trailing fraction zeros stay in the digit strings as written. An exponent
    // larger than kMaxExponent is clamped to it, and text longer than kMaxLength is rejected.
    const auto n = rt::scanNumber(u" -012.50e-3 ");
    ASSERT_TRUE(n.has_value());
    EXPECT_TRUE(n->negative);
    EXPECT_EQ(n->wholeDigits, u"012");
    EXPECT_EQ(n->fractionDigits, u"50");
    EXPECT_EQ(n->exponent, -3);
    EXPECT_EQ(rt::scanNumber(u"1e99999999999999")->exponent, rt::NumberText::kMaxExponent);
    EXPECT_FALSE(rt::IsNumber(QString(rt::NumberText::kMaxLength + 1, u'1')));
}
