#include "platform/core/CLibrary.h"

#include <gtest/gtest.h>

TEST(CLibrary, StrtoulAndStrtolAsOnA32BitPlatform)
{
    struct Case {
        const char* text;
        int base;
        quint32 ul;
        qint32 l;
        int consumed;
        bool ulOutOfRange = false; // errno would be ERANGE
        bool lOutOfRange = false;
    };
    // "-1" read unsigned wraps to 0xFFFFFFFF without a range error, as strtoul negates.
    // "-2147483649" read unsigned gives 4294967296 - 2147483649 = 2147483647, while the signed
    // read saturates and flags.
    const Case cases[] = {
        { "1234", 10, 1234, 1234, 4 },
        { "  42xyz", 10, 42, 42, 4 },
        { "ffffffff", 16, 0xFFFFFFFFu, 0x7FFFFFFF, 8, false, true },
        { "0x1A", 16, 26, 26, 4 },
        { "0x1A", 0, 26, 26, 4 },
        { "0x", 16, 0, 0, 1 }, // "0" read, "x" left
        { "017", 0, 15, 15, 3 }, // octal by prefix
        { "4294967296", 10, 0xFFFFFFFFu, 0x7FFFFFFF, 10, true, true },
        { "99999999999999999999", 10, 0xFFFFFFFFu, 0x7FFFFFFF, 20, true, true },
        { "18446744073709551617", 10, 0xFFFFFFFFu, 0x7FFFFFFF, 20, true,
            true }, // 2^64 + 1 must not wrap to 1
        { "-1", 10, 0xFFFFFFFFu, -1, 2 },
        { "2147483647", 10, 2147483647u, 2147483647, 10 },
        { "-2147483648", 10, 2147483648u, std::numeric_limits<qint32>::min(), 11 },
        { "-2147483649", 10, 2147483647u, std::numeric_limits<qint32>::min(), 11, false, true },
        { "zz", 10, 0, 0, 0 },
        { "- 5", 10, 0, 0, 0 },
        { "", 16, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const char* end = nullptr;
        // The flag starts opposite to the expected result, so the check proves that the function
        // writes it in both directions.
        bool outOfRange = !c.ulOutOfRange;
        EXPECT_EQ(rt::strtoul32(c.text, &end, c.base, &outOfRange), c.ul) << c.text;
        // A consumed count of 0 means end is left at the start of the text when no number is read.
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        EXPECT_EQ(outOfRange, c.ulOutOfRange) << c.text;
        outOfRange = !c.lOutOfRange;
        EXPECT_EQ(rt::strtol32(c.text, &end, c.base, &outOfRange), c.l) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
        EXPECT_EQ(outOfRange, c.lOutOfRange) << c.text;
    }
}

TEST(CLibrary, CLocaleClassesAndKeywords)
{
    EXPECT_TRUE(rt::cIsAlpha('q') && rt::cIsAlpha('Z'));
    // 0xE9 is tried both as a char, which may be negative, and as an int; neither is a letter in
    // the C locale.
    EXPECT_FALSE(rt::cIsAlpha(char(0xE9)));
    EXPECT_FALSE(rt::cIsAlpha(0xE9));
    EXPECT_TRUE(rt::cIsDigit('7') && !rt::cIsDigit('a'));
    EXPECT_TRUE(rt::cIsAlnum('7') && rt::cIsAlnum('a') && !rt::cIsAlnum('_'));
    EXPECT_EQ(rt::compareAsciiNoCase("PULSE", "pulse"), 0);
    EXPECT_LT(rt::compareAsciiNoCase("LOCK", "locks"), 0);
    EXPECT_GT(rt::compareAsciiNoCase("b", "A"), 0);
    EXPECT_NE(rt::compareAsciiNoCase("\xC9", "\xE9"), 0); // only ASCII letters fold
}

TEST(CLibrary, PrintfFormats)
{
    const quint32 node = 0xAB12;
    EXPECT_EQ(rt::formatC("%lx", (unsigned long)node), u"ab12");
    EXPECT_EQ(rt::formatC("Monitoring Address %.8lx", (unsigned long)node), u"Monitoring Address 0000ab12");
    EXPECT_EQ(rt::formatC("%08lx", (unsigned long)0xFFFFFFFFu), u"ffffffff");
    EXPECT_EQ(rt::formatC("0x%lx", (unsigned long)255), u"0xff");
    EXPECT_EQ(rt::formatC("Delaying for %u seconds.", 5u), u"Delaying for 5 seconds.");
    EXPECT_EQ(rt::formatC("Position %d -- Value %d", 3, -7), u"Position 3 -- Value -7");
    EXPECT_EQ(rt::formatC("%d.%d", 8, 4), u"8.4");
    EXPECT_EQ(rt::formatC("%lu", 4294967295ul), u"4294967295");
    // 10000 characters come back as 4095, so the output is capped.
    EXPECT_EQ(rt::formatC("%s", QByteArray(10000, 'x').constData()).size(), 4095); // cut, not overrun
}
