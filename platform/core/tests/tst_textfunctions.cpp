/*
 * Tests the runtime's text functions: trimming and case change, substring and search functions
 * whose positions count from 1 and clamp out-of-range arguments to what exists, and conversion
 * between a character and its code. It also checks that rt::lift returns null for a null input and
 * applies the function otherwise.
 */
#include "platform/core/TextFunctions.h"

#include "platform/core/Nullable.h"

#include <gtest/gtest.h>

TEST(TextFunctions, TrimAndCase)
{
    EXPECT_EQ(rt::Trim(u"  a b  "), u"a b");
    // Only spaces are trimmed; tabs at the ends stay.
    EXPECT_EQ(rt::Trim(u"\ta\t"), u"\ta\t"); // blanks only
    EXPECT_EQ(rt::Trim(u"   "), u"");
    // Upper case can lengthen text: "ß" becomes "SS".
    EXPECT_EQ(rt::Upper(u"straße é"), u"STRASSE É");
    EXPECT_EQ(rt::Lower(u"ÄÖÜ ABC"), u"äöü abc");
    // Null in, null out.
    auto trim = [](const QString& s) { return rt::Trim(s); };
    // A null input gives an empty result.
    EXPECT_FALSE(rt::lift(trim, rt::Nullable<QString>()).has_value());
    EXPECT_EQ(rt::lift(trim, rt::Nullable<QString>(u" x "_qs)), u"x"_qs);
}

TEST(TextFunctions, PositionsBeyondTheEndYieldWhatExists)
{
    const QString s = u"barcode"_qs;
    struct Case {
        QString got;
        const char* expected;
    };
    // Mid counts from 1, so Mid(s, 4) starts at the "c" of "barcode" and gives "code". Mid(s, 6,
    // 10) asks for 10 characters but only "de" remains. Position 0 or a negative length gives "".
    const Case cases[] = {
        { rt::Left(s, 3), "bar" },
        { rt::Left(s, 50), "barcode" },
        { rt::Left(s, 0), "" },
        { rt::Left(s, -1), "" },
        { rt::Right(s, 4), "code" },
        { rt::Right(s, 99), "barcode" },
        { rt::Mid(s, 4), "code" },
        { rt::Mid(s, 4, 2), "co" },
        { rt::Mid(s, 6, 10), "de" },
        { rt::Mid(s, 8), "" },
        { rt::Mid(s, 0, 2), "" },
        { rt::Mid(s, 2, -1), "" },
        { rt::Space(3), "   " },
        { rt::Space(-2), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    EXPECT_EQ(rt::Len(s), 7);
    EXPECT_EQ(rt::Len(u""), 0);
}

TEST(TextFunctions, Pos)
{
    struct Case {
        const char16_t* s;
        const char16_t* find;
        qsizetype start;
        qsizetype pos;
    };
    // Pos returns the 1-based position of the first match at or after start, or 0. In "a;b;c",
    // starting at 3 finds ";" at 4. A start below 1 searches from the beginning, and an empty
    // search text gives 0.
    const Case cases[] = {
        { u"a;b;c", u";", 1, 2 },
        { u"a;b;c", u";", 3, 4 },
        { u"a;b;c", u";", 5, 0 },
        { u"a;b;c", u";", 99, 0 },
        { u"a;b;c", u";", -5, 2 },
        { u"abc", u"", 1, 0 }, // never an endless replace loop
        { u"ABC", u"b", 1, 0 },
        { u"abcabc", u"bc", 3, 5 },
        { u"", u"a", 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::Pos(QStringView(c.s), QStringView(c.find), c.start), c.pos)
            << QString::fromUtf16(c.s).toStdString();
}

TEST(TextFunctions, CharAndAsc)
{
    EXPECT_EQ(rt::Char(13), QChar(u'\r'));
    EXPECT_EQ(rt::Char(0xE9), QChar(u'é')); // a serial byte becomes the character of the same code
    EXPECT_EQ(rt::Char(0x20AC), QChar(u'€'));
    // Codes outside 0..0xFFFF give the zero character.
    EXPECT_EQ(rt::Char(-1), QChar(u'\0'));
    EXPECT_EQ(rt::Char(0x10000), QChar(u'\0'));
    EXPECT_EQ(rt::Asc(u"A"), 65);
    EXPECT_EQ(rt::Asc(u"~x"), 126);
    EXPECT_EQ(rt::Asc(u"é"), 0xE9);
    // Asc reads the code of the first character, or 0 for empty text.
    EXPECT_EQ(rt::Asc(u""), 0);
}
