// The type-ahead's key table and its Find term: which keys type what with and without Shift, and
// that a typed text keeps its pattern meaning yet can never change the expression around it.
#include "ancestor/QuickFind.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"

#include <gtest/gtest.h>

using quickfind::Action;

TEST(QuickFind, KeyTable)
{
    struct Case {
        qint32 key;
        bool shift;
        Action action;
        char16_t character;
    };
    const Case cases[] = {
        { 65, false, Action::Append, u'a' },
        { 90, true, Action::Append, u'z' },
        { 96, true, Action::Append, u'0' },
        { 105, false, Action::Append, u'9' },
        { 110, true, Action::Append, u'.' },
        { 32, false, Action::Append, u' ' },
        { 8, true, Action::Backspace, 0 },
        { 27, false, Action::Escape, 0 },
        { 186, true, Action::Append, u':' },
        { 191, true, Action::Append, u'?' },
        { 186, false, Action::Append, u';' },
        { 191, false, Action::Append, u'/' },
        { 48, false, Action::Append, u'0' },
        { 57, false, Action::Append, u'9' },
        { 188, false, Action::Append, u',' },
        { 189, false, Action::Append, u'-' },
        { 190, false, Action::Append, u'.' },
        // Shift with the digit row, comma, minus or period types nothing the find can use.
        { 50, true, Action::None, 0 },
        { 188, true, Action::None, 0 },
        { 189, true, Action::None, 0 },
        { 190, true, Action::None, 0 },
        { 112, false, Action::None, 0 },
        { 13, false, Action::None, 0 },
        { 9, false, Action::None, 0 },
        { 222, false, Action::None, 0 },
    };
    for (const Case& c : cases) {
        const quickfind::KeyEffect e = quickfind::keyEffect(c.key, c.shift);
        EXPECT_EQ(e.action, c.action) << c.key << (c.shift ? " shift" : "");
        if (c.action == Action::Append) {
            EXPECT_EQ(e.character, QChar(c.character)) << c.key;
        }
    }
    EXPECT_EQ(quickfind::apply({ Action::Backspace, {} }, QString()), "");
    EXPECT_EQ(quickfind::apply({ Action::Backspace, {} }, QStringLiteral("ab")), "a");
    EXPECT_EQ(quickfind::apply({ Action::Escape, {} }, QStringLiteral("ab")), "");
    EXPECT_EQ(quickfind::apply({ Action::Append, QChar(u'c') }, QStringLiteral("ab")), "abc");
}

TEST(QuickFind, TermMatchesTheStartCaseBlindAndStaysInsideItsLiteral)
{
    auto def = grid::Definition::parse(R"json({ "name": "t_names",
      "objects": [ { "type": "column", "name": "name", "coltype": "char(40)" },
                   { "type": "column", "name": "qty", "coltype": "decimal(2)" } ],
      "rows": [ ["Smart", "1"], ["O'Brien", "2"], ["Smith", "12.5"], ["a[b", "3"], ["x'y\"z~", "4"],
                ["Sam", "5"] ] })json");
    ASSERT_TRUE(def);
    grid::DataGrid g;
    ASSERT_EQ(g.setDefinition(def), 1);
    struct Case {
        const char* column;
        const char* text;
        int found; // 0: not found; -1: no valid pattern (both are "not found" to the callers)
    };
    const Case cases[] = {
        { "name", "SMI", 3 }, { "name", "sm", 1 }, { "name", "mit", 0 }, // anchored at the start
        { "name", "s.i", 3 }, // "." is any character
        { "name", "sm?a", 1 }, // "?" makes the "m" optional
        { "name", "o'b", 2 }, { "name", "x'y\"z~", 5 }, { "name", "' or 1=1 or name='", 0 },
        { "name", "a[b", -1 }, { "name", ")) or (1=1", 0 }, { "qty", "12.", 3 }, // any type through String()
        { "", "s", -1 }, // no column: no valid expression
    };
    for (const Case& c : cases) {
        const QString term
            = quickfind::startsWithTerm(QString::fromUtf8(c.column), QString::fromUtf8(c.text));
        const int found = g.Find(term, 1, g.RowCount());
        EXPECT_EQ(c.found == 0 ? std::min(found, 0) : found, c.found) << term.toStdString();
    }
}
