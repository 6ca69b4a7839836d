#include "platform/core/HiddenControls.h"
#include "platform/core/QuotedText.h"
#include "platform/core/StandardError.h"

#include <gtest/gtest.h>

namespace {

// Every code point below U+00A0 and around the bidirectional controls: which are hidden controls.
TEST(HiddenControls, TheControlsAndTheBidirectionalEmbeddingsOverridesAndIsolates)
{
    const auto expected = [](char32_t c) {
        const bool lineOfText = c == u'\t' || (c >= u'\n' && c <= u'\r') || c == 0x85;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        const bool bidi = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        return (control && !lineOfText) || bidi;
    };
    for (char32_t c = 0; c < 0xA0; ++c)
        EXPECT_EQ(rt::isHiddenControl(c), expected(c)) << std::hex << std::uint32_t(c);
    for (char32_t c = 0x2000; c < 0x2100; ++c)
        EXPECT_EQ(rt::isHiddenControl(c), expected(c)) << std::hex << std::uint32_t(c);
    // Letters of other scripts, the joiners, the marks, blanks and a character beyond the BMP.
    for (const char32_t c :
        { 0x05D0, 0x0627, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x061C, 0x00A0, 0xFEFF, 0x1F600, 0xE0041 })
        EXPECT_FALSE(rt::isHiddenControl(c)) << std::hex << std::uint32_t(c);

    EXPECT_EQ(rt::hiddenControlAbbreviation(0x1B), QStringLiteral("ESC"));
    EXPECT_EQ(rt::hiddenControlAbbreviation(0x9B), QStringLiteral("CSI"));
    EXPECT_EQ(rt::hiddenControlAbbreviation(u'a'), QString());
    EXPECT_EQ(rt::hiddenControlName(0x202E), QStringLiteral("U+202E (right-to-left override)"));
    EXPECT_EQ(rt::hiddenControlName(0x7F), QStringLiteral("U+007F (control character DEL)"));
}

// What a text is without them, and with them shown as what they are.
TEST(HiddenControls, TakenOutOrShown)
{
    const struct {
        QString text;
        QString without;
        QString shown;
        std::vector<char32_t> held;
    } cases[] = {
        { QStringLiteral("Heparin 10 \u202ELm/stinu 0005"), QStringLiteral("Heparin 10 Lm/stinu 0005"),
            QStringLiteral("Heparin 10 <RLO>Lm/stinu 0005"), { 0x202E } },
        { QStringLiteral("Ctl\u0001A\u001B[31mred\u007Fdel\u001B"), QStringLiteral("CtlA[31mreddel"),
            QStringLiteral("Ctl<SOH>A<ESC>[31mred<DEL>del<ESC>"), { 0x01, 0x1B, 0x7F } },
        { QStringLiteral("\u2066a\u2069\u0085b\u009B"), QStringLiteral("a\u0085b"),
            QStringLiteral("<LRI>a<PDI><NEL>b<CSI>"), { 0x2066, 0x2069, 0x9B } },
        // Kept: tabs and line breaks, joiners inside words, marks, letters beyond the BMP. The line
        // breaks drawn as a box show by name.
        { QStringLiteral("a\tb\r\nc\u000B\u000C\u0085d"), QStringLiteral("a\tb\r\nc\u000B\u000C\u0085d"),
            QStringLiteral("a\tb\r\nc<VT>\u000C<NEL>d"), {} },
        { QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0915\u094D\u200D\u0937 "
                         "\u200F\U0001F600"),
            QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0915\u094D\u200D\u0937 "
                           "\u200F\U0001F600"),
            QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0915\u094D\u200D\u0937 "
                           "\u200F\U0001F600"),
            {} },
        { QString(), QString(), QString(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(rt::withoutHiddenControls(c.text), c.without);
        EXPECT_EQ(rt::withHiddenControlsShown(c.text), c.shown);
        EXPECT_EQ(rt::hiddenControlsIn(c.text), c.held);
    }
}

// Each control named where it sits, every time it comes, for a user who sees only the rest: after
// the last letters before it (isolated), or at the start.
TEST(HiddenControls, EachIsNamedWhereItSits)
{
    const auto quoted = [](const char16_t* text) { return u'"' + rt::isolated(text) + u'"'; };
    const struct {
        QString text;
        QString placed;
    } cases[] = {
        { QStringLiteral("Heparin 10 \u202ELm/stinu 0005"),
            QStringLiteral("U+202E (right-to-left override) after ") + quoted(u"Heparin 10 ") },
        { QStringLiteral("\u0001Ctl\u001B\u001B[31mred\u007F"),
            QStringLiteral(
                "U+0001 (control character SOH) at its start, U+001B (control character ESC) after ")
                + quoted(u"Ctl") + QStringLiteral(", U+001B (control character ESC) after ") + quoted(u"Ctl")
                + QStringLiteral(" and U+007F (control character DEL) after ") + quoted(u"Ctl[31mred") },
        // Of a long text before it, its last twelve letters, and never half of one.
        { QStringLiteral("Amoxicillin 250 mg capsule\u2066"),
            QStringLiteral("U+2066 (left-to-right isolate) after \"\u2026") + rt::isolated(u"0 mg capsule")
                + u'"' },
        { QStringLiteral("Ampoule \U0001F60010 mL 5 pcs\u009B"),
            QStringLiteral("U+009B (control character CSI) after \"\u2026") + rt::isolated(u"10 mL 5 pcs")
                + u'"' },
        { QStringLiteral("no control"), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::withHiddenControlsShown(c.text).toStdString());
        EXPECT_EQ(rt::hiddenControlsPlaced(c.text), c.placed);
    }
}

// A text shows nothing when it holds no character that is drawn: blanks of any width, line breaks,
// the zero-width characters, the default-ignorable ones and hidden controls.
TEST(HiddenControls, ATextOfInvisibleCharactersShowsNothing)
{
    const struct {
        QString text;
        bool nothing;
    } cases[] = {
        { QString(), true }, { QStringLiteral("   "), true }, { QStringLiteral("\u200B"), true },
        { QStringLiteral(" \u00A0\u2003\u3000\t\r\n\u2028\u200C\u200D\u2060\uFEFF\u00AD\u200E\u061C"), true },
        { QStringLiteral("\u202E\u0001\u007F\u2068\u2069"), true },
        { QStringLiteral("\U000E0041\U000E007F\uFE0F\u3164"), true }, // tags, a variation selector, a filler
        // Every character of Unicode's White_Space.
        { QStringLiteral("\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
                         "\u2008\u2009\u200A\u2028\u2029\u202F\u205F\u3000"),
            true },
        // The fillers drawn as blanks: Hangul's and the braille pattern of no dots.
        { QStringLiteral("\u3164\u2800"), true }, { QStringLiteral("\u2800"), true },
        { QStringLiteral("\u115F\u1160 \uFFA0"), true },
        { QStringLiteral("\u2800\u2801"), false }, // braille dot 1
        { QStringLiteral("\u3164\u3131"), false }, // a Hangul letter after the filler
        { QStringLiteral("\u200Bx"), false }, { QStringLiteral("\u0627"), false },
        { QStringLiteral("\U0001F600"), false }, { QStringLiteral("."), false },
        { QString(QChar(0xD800)), false }, // a lone surrogate is drawn as a box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rt::withHiddenControlsShown(c.text).toStdString());
        EXPECT_EQ(rt::showsNothing(c.text), c.nothing);
    }
}

// Standard error is read on a terminal, which obeys an escape sequence: a text of the data that
// holds one says it there without steering the terminal; its line feeds stay.
TEST(HiddenControls, StandardErrorShowsThemAsTheyAre)
{
    rt::setProgramName(QStringLiteral("prog"));
    testing::internal::CaptureStderr();
    rt::tellStandardError(
        QStringLiteral("message box \"Save\": Ctl\u0001A\u001B[2Jred\nsecond \u202Eline\u000Bend"));
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(said.endsWith(
        QStringLiteral(": message box \"Save\": Ctl<SOH>A<ESC>[2Jred\nsecond <RLO>line<VT>end\n")))
        << said.toStdString();
}

} // namespace
