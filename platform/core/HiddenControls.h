#pragma once
// Characters that show nothing of themselves in a line of text and yet change what it is: the
// control characters (C0 but the tab and the line breaks LF, VT, FF and CR; DEL; C1 but the line
// break NEL), which a screen shows as empty boxes and a terminal or a printer reads as commands
// (ESC "[31m" colours what follows), and the bidirectional embedding, override and isolate controls
// (U+202A..U+202E, U+2066..U+2069), which make the letters after them show in another order than
// they are stored: "Heparin 10 " RLO "Lm/stinu 0005" shows as "Heparin 10 5000 units/mL". This is
// the one list of them: a cell's entry is checked against it, a paste is cleaned by it, and a text
// shown as it is stored (a cell, a printout, a message) shows each of them as its abbreviation in
// angle brackets ("<RLO>", "<ESC>", "<GS>"), so that what shows is what is stored. So too the line
// breaks VT and NEL ("<VT>", "<NEL>"), which a line of text takes as it takes the others (a paste
// or an entry makes each a blank) but which a screen and a printer draw as an empty box, where
// they draw nothing for LF, FF and CR and a blank for the tab.
//
// Other characters that show nothing are letters of their texts and stay: the blanks of every
// width, the zero-width space, the joiners some scripts need inside their words (ZWNJ U+200C and
// ZWJ U+200D), the directional marks (LRM, RLM, ALM: an invisible letter of one direction, which
// turns no text around), the other default-ignorable code points of Unicode, and the fillers
// whose glyph is a blank (the Hangul fillers, the braille pattern of no dots). A text of nothing
// but them and hidden controls shows nothing (showsNothing): an entry of it counts as empty.
//
// Nothing here throws.

#include <QString>
#include <QStringView>

#include <vector>

namespace rt {

bool isHiddenControl(char32_t c);

// The abbreviation a hidden control, VT or NEL is shown by ("RLO", "ESC", "VT"); empty for any
// other character.
QString hiddenControlAbbreviation(char32_t c);
// How a message names one: "U+202E (right-to-left override)", "U+001B (control character ESC)".
QString hiddenControlName(char32_t c);
// The hidden controls of a text named as a message lists them: "U+0001 (control character SOH),
// U+001B (control character ESC) and U+007F (control character DEL)"; the first three, and how
// many others, where there are more.
QString hiddenControlsNamed(QStringView text);
// Each hidden control of a text, every time it comes, named where it sits for a user who sees only
// the rest: after the text before it (its last letters, isolated: QuotedText.h), or at its start.
// "U+202E (right-to-left override) after "Heparin 10 "", "U+0001 (control character SOH) at its
// start and U+001B (control character ESC) after "…ed and green"".
QString hiddenControlsPlaced(QStringView text);

bool holdsHiddenControl(QStringView text);
// How many there are in a text, each time it comes.
qsizetype hiddenControlCount(QStringView text);
// The hidden controls of a text, each once, in the order they first come.
std::vector<char32_t> hiddenControlsIn(QStringView text);
QString withoutHiddenControls(QStringView text);
// The text with each hidden control, VT and NEL shown as "<abbreviation>": "Heparin 10
// <RLO>Lm/stinu 0005". A text without any is the same text (shared, not copied).
QString withHiddenControlsShown(const QString& text);

// Empty, or nothing but Unicode's white space, its default-ignorable code points (zero-width
// space, joiners, marks, variation selectors, tags...), the blank fillers (U+115F, U+1160, U+3164,
// U+FFA0, U+2800) and hidden controls: nothing of it is drawn.
bool showsNothing(QStringView text);

} // namespace rt
