/*
 * Tests that CompareVersions orders versions numerically, field by field. Missing fields count as
 * zero, and blanks at the ends, leading zeros and letter case are ignored. Digit runs too long for
 * any integer still compare. Each case is also run reversed to check that swapping the arguments
 * flips the sign.
 */
#include "platform/core/VersionCompare.h"

#include <QString>

#include <gtest/gtest.h>

TEST(VersionCompare, NumericFieldByField)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int order;
    };
    const Case cases[] = {
        { u"10.0", u"8.3", 1 }, // text order would say older
        { u"8.3", u"8.3", 0 }, { u"8.3", u"8.3.0", 0 }, { u" 8.3 ", u"8.3", 0 }, { u"8.10", u"8.9", 1 },
        { u"8.03", u"8.3", 0 }, { u"8.3", u"8.4", -1 }, { u"8.3a", u"8.3", 1 }, { u"8.3A", u"8.3a", 0 },
        { u"", u"0", 0 }, { u"123456789012345678901234567890", u"9", 1 }, // no overflow on long fields
    };
    for (const Case& c : cases) {
        const int got = rt::CompareVersions(QStringView(c.a), QStringView(c.b));
        EXPECT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), c.order) << QString::fromUtf16(c.a).toStdString();
        const int back = rt::CompareVersions(QStringView(c.b), QStringView(c.a));
        EXPECT_EQ(back < 0 ? -1 : (back > 0 ? 1 : 0), -c.order);
    }
}
