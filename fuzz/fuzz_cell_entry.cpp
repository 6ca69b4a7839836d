// What a user pastes or types into a grid's cell, on its way to the item: the paste as the editor
// takes it (grid::bridge::pastedLine), the entry's check (DataGrid::checkEntry) in a column of each
// kind, the text shown as stored (rt::withHiddenControlsShown) and quoted in a sentence
// (rt::isolated). The first byte picks the column, the second whether the paste begins and ends
// the entry; the rest is the text, as UTF-8. What must hold:
// - a paste brings no control character or bidirectional control, no line break, and no blank
//   where it begins or ends the entry;
// - an entry that holds such a character is refused as holding it, and an entry taken holds none,
//   fits its text column and is stored as the text taken;
// - a text shown as stored holds none of them, and a text that shows nothing still shows nothing
//   without them;
// - a text isolated in a sentence closes every isolate it opens, on each of its lines, before the
//   sentence goes on, and never closes the sentence's own.
#include "fuzz/FuzzGrid.h"
#include "platform/core/HiddenControls.h"
#include "platform/core/QuotedText.h"
#include "platform/grid/CoreBridge.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::size_t kMaxInput = 4096;
constexpr int kColumns = 5;
constexpr int kTextColumn = 1;
constexpr qsizetype kTextLength = 60;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

grid::DataGrid& fixture()
{
    static const std::unique_ptr<grid::DataGrid> g = fuzzGrid(R"json({"name": "fuzz_cell_entry",
        "objects": [
            {"type": "column", "name": "description", "coltype": "char(60)"},
            {"type": "column", "name": "schedule", "coltype": "long",
             "properties": {"validation": "IsNull(schedule) OR (schedule >= 1 AND schedule <= 5)"}},
            {"type": "column", "name": "ratio", "coltype": "decimal(2)"},
            {"type": "column", "name": "expires", "coltype": "date"},
            {"type": "column", "name": "stamp", "coltype": "datetime"}],
        "rows": [["Heparin 5000 units/mL injection", 2, "1.5", null, null]]})json");
    check(g->columnCount() == kColumns);
    return *g;
}

bool breaksLine(QChar c)
{
    return (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

bool opensIsolate(QChar c)
{
    return c == u'\u2066' || c == u'\u2067' || c == u'\u2068';
}

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || (c >= u'\u001C' && c <= u'\u001E') || c == u'\u0085' || c == u'\u2029';
}

void checkPaste(const QString& text, bool startsEntry, bool endsEntry)
{
    const QString pasted = grid::bridge::pastedLine(text, startsEntry, endsEntry);
    check(!rt::holdsHiddenControl(pasted));
    for (const QChar c : pasted)
        check(!breaksLine(c));
    check(!(startsEntry && pasted.startsWith(u' ')));
    check(!(endsEntry && pasted.endsWith(u' ')));
}

void checkEntry(const QString& text, int column)
{
    grid::DataGrid& g = fixture();
    const grid::DataGrid::Entry entry = g.checkEntry(1, column, text);
    const bool held = rt::holdsHiddenControl(grid::bridge::entryText(g.columnType(column), text));
    check(held == (entry.check == grid::DataGrid::EntryCheck::HiddenControl));
    if (entry.check != grid::DataGrid::EntryCheck::Taken)
        return;
    check(!rt::holdsHiddenControl(entry.text));
    if (column == kTextColumn) {
        check(grid::bridge::characterCount(entry.text) <= kTextLength);
        check(entry.value.toString() == entry.text);
    }
}

void checkShown(const QString& text)
{
    check(!rt::holdsHiddenControl(rt::withHiddenControlsShown(text)));
    const QString without = rt::withoutHiddenControls(text);
    check(!rt::holdsHiddenControl(without));
    check(!rt::showsNothing(text) || rt::showsNothing(without));
}

// Each line of the sentence: the quote opens with our isolate, whatever it opens is closed inside
// it, and the line's last character is the pop that matches ours.
void checkIsolated(const QString& text)
{
    const QString quoted = rt::isolated(text);
    if (text.isEmpty()) {
        check(quoted.isEmpty());
        return;
    }
    qsizetype depth = 0;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (endsParagraph(c)) {
            check(depth == 0);
            continue;
        }
        if (opensIsolate(c))
            ++depth;
        else if (c == u'\u2069')
            --depth;
        check(depth >= 0);
        const bool lineGoesOn = i + 1 < quoted.size() && !endsParagraph(quoted[i + 1]);
        check(depth > 0 || !lineGoesOn);
    }
    check(depth == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > kMaxInput)
        return 0;
    const int column = 1 + data[0] % kColumns;
    const bool startsEntry = data[1] & 1;
    const bool endsEntry = data[1] & 2;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    checkPaste(text, startsEntry, endsEntry);
    checkEntry(text, column);
    checkEntry(grid::bridge::pastedLine(text, true, true), column);
    checkShown(text);
    checkIsolated(text);
    return 0;
}
