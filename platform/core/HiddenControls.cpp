#include "platform/core/HiddenControls.h"

#include "platform/core/QuotedText.h"

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>

namespace rt {

namespace {

// The control characters by their abbreviations (ISO 6429); an empty one is a line break or the
// tab that a screen draws as nothing (LF, FF, CR), which a line of text takes (as a blank, where
// it is one line).
constexpr std::array<const char*, 32> kC0 = { "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
    "", "", "VT", "", "", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",
    "SUB", "ESC", "FS", "GS", "RS", "US" };
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kC1First = 0x80;
constexpr std::array<const char*, 32> kC1 = { "PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS",
    "HTJ", "VTS", "PLD", "PLU", "RI", "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW", "SPA", "EPA",
    "SOS", "SGCI", "SCI", "CSI", "ST", "OSC", "PM", "APC" };
// Line breaks as well, which a line of text takes as the others, but which a screen and a printer
// draw as an empty box: they show by name.
constexpr char32_t kLineTabulation = 0x0B; // VT
constexpr char32_t kNextLine = 0x85; // NEL

struct BidiControl {
    char32_t code;
    const char* abbreviation;
    const char* name;
};
constexpr BidiControl kBidiControls[] = {
    { 0x202A, "LRE", "left-to-right embedding" },
    { 0x202B, "RLE", "right-to-left embedding" },
    { 0x202C, "PDF", "pop directional formatting" },
    { 0x202D, "LRO", "left-to-right override" },
    { 0x202E, "RLO", "right-to-left override" },
    { 0x2066, "LRI", "left-to-right isolate" },
    { 0x2067, "RLI", "right-to-left isolate" },
    { 0x2068, "FSI", "first strong isolate" },
    { 0x2069, "PDI", "pop directional isolate" },
};

const BidiControl* bidiControl(char32_t c)
{
    const auto found = std::find_if(std::begin(kBidiControls), std::end(kBidiControls),
        [c](const BidiControl& b) { return b.code == c; });
    return found == std::end(kBidiControls) ? nullptr : found;
}

const char* controlAbbreviation(char32_t c)
{
    if (c < kC0.size())
        return kC0[c];
    if (c == kDelete)
        return "DEL";
    if (c >= kC1First && c < kC1First + kC1.size())
        return kC1[c - kC1First];
    return "";
}

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt): shown as nothing where a
// font has no glyph for it.
struct Range {
    char32_t first;
    char32_t last;
};
constexpr Range kDefaultIgnorable[] = { { 0x00AD, 0x00AD }, { 0x034F, 0x034F }, { 0x061C, 0x061C },
    { 0x115F, 0x1160 }, { 0x17B4, 0x17B5 }, { 0x180B, 0x180F }, { 0x200B, 0x200F }, { 0x202A, 0x202E },
    { 0x2060, 0x206F }, { 0x3164, 0x3164 }, { 0xFE00, 0xFE0F }, { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 },
    { 0xFFF0, 0xFFF8 }, { 0x1BCA0, 0x1BCA3 }, { 0x1D173, 0x1D17A }, { 0xE0000, 0xE0FFF } };

bool isDefaultIgnorable(char32_t c)
{
    return std::any_of(std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable),
        [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Characters whose glyph is a blank: the Hangul fillers (default-ignorable as well, and yet drawn
// as a blank of a letter's width by the fonts that have them) and the braille pattern of no dots.
constexpr char32_t kBlankFillers[] = { 0x115F, 0x1160, 0x2800, 0x3164, 0xFFA0 };

// Nothing of the character is drawn: Unicode's White_Space (which QChar::isSpace answers), a
// default-ignorable code point, a blank filler, or a hidden control, which no entry takes.
bool drawsNothing(char32_t c)
{
    return QChar::isSpace(c) || isDefaultIgnorable(c)
        || std::find(std::begin(kBlankFillers), std::end(kBlankFillers), c) != std::end(kBlankFillers)
        || isHiddenControl(c);
}

// A character a text shown as stored shows by its abbreviation: a hidden control, VT or NEL.
bool shownByName(char32_t c)
{
    return *controlAbbreviation(c) != '\0' || bidiControl(c) != nullptr;
}

// Hidden controls, VT and NEL are all in the Basic Multilingual Plane: a text is searched for them
// by its UTF-16 units, a surrogate never being one.
template <typename Is, typename Each> void forEachOf(QStringView text, Is is, Each each)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (is(text[i].unicode()))
            each(i);
}

// "a", "a and b", "a, b and c".
QString listed(QStringList items)
{
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

bool isHiddenControl(char32_t c)
{
    return shownByName(c) && c != kLineTabulation && c != kNextLine;
}

QString hiddenControlAbbreviation(char32_t c)
{
    if (const BidiControl* b = bidiControl(c))
        return QString::fromLatin1(b->abbreviation);
    return QString::fromLatin1(controlAbbreviation(c));
}

QString hiddenControlName(char32_t c)
{
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    if (const BidiControl* b = bidiControl(c))
        return code + QStringLiteral(" (") + QLatin1String(b->name) + u')';
    return code + QStringLiteral(" (control character ") + QLatin1String(controlAbbreviation(c)) + u')';
}

bool holdsHiddenControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isHiddenControl(c.unicode()); });
}

QString hiddenControlsNamed(QStringView text)
{
    constexpr std::size_t kNamed = 3; // a status line has room for so many
    const std::vector<char32_t> held = hiddenControlsIn(text);
    QStringList names;
    for (std::size_t i = 0; i < held.size() && i < kNamed; ++i)
        names << hiddenControlName(held[i]);
    if (held.size() > kNamed)
        names << QStringLiteral("%1 more").arg(held.size() - kNamed);
    return listed(names);
}

QString hiddenControlsPlaced(QStringView text)
{
    // Of the text before a control, so much is quoted: enough to find the place by.
    constexpr qsizetype kLettersBefore = 12;
    QStringList places;
    QString before; // the text up to the control, without the controls before it
    qsizetype from = 0;
    forEachOf(text, isHiddenControl, [&](qsizetype i) {
        before.append(text.sliced(from, i - from));
        from = i + 1;
        QString place = hiddenControlName(text[i].unicode());
        if (before.isEmpty()) {
            places << place + QStringLiteral(" at its start");
            return;
        }
        QStringView quoted = QStringView(before).right(kLettersBefore);
        if (quoted.front().isLowSurrogate())
            quoted = quoted.sliced(1); // not half a character
        const QString cut = quoted.size() < before.size() ? QStringLiteral("\u2026") : QString();
        places << place + QStringLiteral(" after \"") + cut + isolated(quoted) + u'"';
    });
    return listed(places);
}

qsizetype hiddenControlCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return isHiddenControl(c.unicode()); });
}

std::vector<char32_t> hiddenControlsIn(QStringView text)
{
    std::vector<char32_t> found;
    forEachOf(text, isHiddenControl, [&](qsizetype i) {
        const char32_t c = text[i].unicode();
        if (std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
    });
    return found;
}

QString withoutHiddenControls(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    forEachOf(text, isHiddenControl, [&](qsizetype i) {
        kept.append(text.sliced(from, i - from));
        from = i + 1;
    });
    return kept.append(text.sliced(from));
}

QString withHiddenControlsShown(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return shownByName(c.unicode()); }))
        return text;
    QString shown;
    shown.reserve(text.size());
    qsizetype from = 0;
    forEachOf(text, shownByName, [&](qsizetype i) {
        shown.append(QStringView(text).sliced(from, i - from))
            .append(u'<')
            .append(hiddenControlAbbreviation(text[i].unicode()))
            .append(u'>');
        from = i + 1;
    });
    return shown.append(QStringView(text).sliced(from));
}

bool showsNothing(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!drawsNothing(c))
            return false;
    }
    return true;
}

} // namespace rt
