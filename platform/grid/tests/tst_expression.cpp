// The expression language over a fixture with nulls: every expression form the callers build,
// the pattern language of Match, the quoting helper and the failure answers.
#include "platform/core/ShortDateFormat.h"
#include "platform/core/StringFormat.h"
#include "platform/grid/Expression.h"
#include "platform/grid/Pattern_p.h"
#include "platform/grid/tests/GridFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace grid;
using grid::test::primaryIds;

namespace {

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The short date order is shared state: the corpus reads texts like Date("1/15/2024") and
        // DATE('01/15/2024') month first, and DefaultTextFormsReadBackForEveryKeyType changes the
        // order, so each test sets it before anything is parsed.
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
        // setDefinition answers 1 on success; ASSERT ends the test here so no case runs against a
        // grid without columns.
        ASSERT_EQ(g.setDefinition(grid::test::fixtureDefinition()), 1);
        // Every expected row number and count below assumes exactly these five rows in their
        // original order.
        ASSERT_EQ(g.RowCount(), 5);
    }
    // gtest builds a fresh fixture for each test, so SetItem and SetFilter changes made in one
    // test never reach another.
    DataGrid g;
};

// Shows that the empty pattern matches any text and "^" matches the empty text, that "." inside a
// set is literal, and that a set can hold "]" when it is escaped. The last metacharacter case
// stacks seven "a*" before a "b" that never occurs and must still answer false.
TEST(PatternTest, MetacharactersAndAnchors)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        bool match;
    };
    const Case cases[] = {
        { u"^SM", u"SMITH", true },
        { u"^SM", u"ASMITH", false },
        { u"TH$", u"SMITH", true },
        { u"TH$", u"SMITHS", false },
        { u"MIT", u"SMITH", true },
        { u"^", u"", true },
        { u"", u"anything", true },
        { u"^S.I", u"SMITH", true },
        { u"^S.I", u"SI", false },
        { u"^[A-C]x", u"Bx", true },
        { u"^[^A-C]x", u"Bx", false },
        { u"^[^A-C]x", u"Dx", true },
        { u"^ab*c$", u"ac", true },
        { u"^ab*c$", u"abbbc", true },
        { u"^ab+c$", u"ac", false },
        { u"^ab+c$", u"abbc", true },
        { u"^ab?c$", u"abc", true },
        { u"^ab?c$", u"abbc", false },
        { u"\\.", u"a.b", true },
        { u"\\.", u"ab", false },
        { u"^7$", u"7", true },
        { u"[.]", u"x", false },
        { u"[a\\]]", u"]", true },
        { u"^a*a*a*a*a*a*a*b$", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false },
        // "(", ")" and "|" are literal inside a set and after a backslash.
        { u"^[(|)]+$", u"(|)", true },
        { u"^\\(a\\|b\\)$", u"(a|b)", true },
    };
    // ASSERT on valid() stops at the first pattern the parser refuses, since its match result
    // would mean nothing.
    for (const Case& c : cases) {
        const Pattern p(QStringView(c.pattern));
        ASSERT_TRUE(p.valid()) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(p.matches(QStringView(c.text)), c.match)
            << QString::fromUtf16(c.pattern).toStdString() << " on "
            << QString::fromUtf16(c.text).toStdString();
    }
}

// One atom is one code point, in the pattern and in the text: a character beyond the BMP (two
// UTF-16 units) is matched by one ".", one set and one quantified atom.
TEST(PatternTest, OneAtomIsOneCodePoint)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        Pattern::Fold fold;
        bool match;
    };
    // U+1F600 is one code point written as two UTF-16 units. "^.$" therefore matches it, and
    // "^..$" does not. With Fold::Upper, "^A.B$" matches "a😀b": the letters are folded, and the
    // dot takes the whole surrogate pair. The last range crosses from the BMP into the
    // supplementary planes.
    const Case cases[] = {
        { u"^.$", u"\U0001F600", Pattern::Fold::None, true },
        { u"^..$", u"\U0001F600", Pattern::Fold::None, false },
        { u"^[^a]$", u"\U0001F600", Pattern::Fold::None, true },
        { u"^a?\U0001F600*$", u"a", Pattern::Fold::None, true },
        { u"^a?\U0001F600*$", u"\U0001F600\U0001F600", Pattern::Fold::None, true },
        { u"^\U0001F600+x$", u"\U0001F600\U0001F600x", Pattern::Fold::None, true },
        { u"^[\U0001F600-\U0001F602]$", u"\U0001F601", Pattern::Fold::None, true },
        { u"^[\U0001F600-\U0001F602]$", u"\U0001F603", Pattern::Fold::None, false },
        { u"^[^\U0001F600]$", u"\U0001F601", Pattern::Fold::None, true },
        { u"^\\\U0001F600.$", u"\U0001F600\U0001F600", Pattern::Fold::None, true },
        { u"^A.B$", u"a\U0001F600b", Pattern::Fold::Upper, true },
        { u"^[\uFFFD-\U0010FFFF]$", u"\U0001F600", Pattern::Fold::None, true },
    };
    for (const Case& c : cases) {
        const Pattern p(QStringView(c.pattern));
        ASSERT_TRUE(p.valid()) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(p.matches(QStringView(c.text), c.fold), c.match)
            << QString::fromUtf16(c.pattern).toStdString() << " on "
            << QString::fromUtf16(c.text).toStdString();
    }
}

// Refused forms include a quantifier with nothing to repeat, a doubled quantifier, an unclosed
// set, a trailing backslash, "^" or "$" inside the pattern, a reversed range (also beyond the
// BMP), and groups or alternation outside a set.
TEST(PatternTest, InvalidPatternsAreRefused)
{
    for (const char16_t* bad : { u"*a", u"a**", u"[abc", u"ab\\", u"a^b", u"a$b", u"[z-a]", u"+", u"?",
             u"(a)", u"^(ab)*$", u"a|b", u"|", u"a)", u"[\U0001F602-\U0001F600]" })
        EXPECT_FALSE(Pattern(QStringView(bad)).valid()) << QString::fromUtf16(bad).toStdString();
}

TEST(PatternTest, LongTextsAndPatternsStayBounded)
{
    // The text has 200000 'a' and no 'b', so every way of splitting it among the 500 "a*" atoms
    // fails. The test asserts only the answer; finishing at all is the bound it shows.
    const QString text(200000, u'a');
    const QString pattern = QString(QStringLiteral("a*")).repeated(500) + u'b';
    const Pattern p(pattern);
    ASSERT_TRUE(p.valid());
    EXPECT_FALSE(p.matches(text));
}

// Find answers the first matching row from 1 to RowCount, or 0 when none matches. For example,
// "source='ORIG INI'" answers 0 while 'orig ini' answers 1, so "=" compares text by case. "qty =
// 7.50" and "qty = 7.5" find the same row because decimals compare by value. In 'O~'Brien', "~"
// escapes the quote.
TEST_F(ExpressionTest, FindCorpus)
{
    struct Case {
        QString expression;
        int found;
    };
    const Case cases[] = {
        { QStringLiteral("status = 'A'"), 1 },
        { QStringLiteral("data=5"), 1 },
        { QStringLiteral("data = 5"), 1 },
        { QStringLiteral("data = -1"), 2 },
        { QStringLiteral("data = 501"), 5 },
        { QStringLiteral("id=4 and (data=20 or data=21 or data=22 or data=27)"), 4 },
        { QStringLiteral("id<>1 and data<>-1"), 4 },
        { QStringLiteral("Match(Lower(String(name)), \"^smi\") or Match(Lower(String(alias)), \"^smi\")"),
            1 },
        { QStringLiteral("Match(Lower(String(name)), \"^jon\") or Match(Lower(String(alias)), \"^jon\")"),
            5 },
        { QStringLiteral("Match(Lower(String(name)), \"^\")"), 1 },
        { QStringLiteral("IsNull(name) or IsNull(batch) or IsNull(due)"), 2 },
        { QStringLiteral("Upper(display) > 'BANANA'"), 3 },
        { QStringLiteral("Upper(display) > 'DATE'"), 0 },
        { QStringLiteral("column='name'"), 1 },
        { QStringLiteral("column='value'"), 4 },
        { QStringLiteral("Lower(section_name) = '[system]' and key_name = ''"), 1 },
        { QStringLiteral("Lower(section_name) = '[system]' and Lower(key_name) = 'path'"), 2 },
        { QStringLiteral("Lower(section_name) = '[system]'"), 1 },
        { QStringLiteral("Lower(section_name) <> '[system]'"), 3 },
        { QStringLiteral("source='orig ini'"), 1 },
        { QStringLiteral("source='ORIG INI'"), 0 },
        { QStringLiteral("qty = 7.5"), 1 },
        { QStringLiteral("qty = 7.50"), 1 },
        { QStringLiteral("qty>-5 and qty < 4"), 2 },
        { QStringLiteral("qty = 12.001"), 0 },
        { QStringLiteral("ratio < 0"), 4 },
        { QStringLiteral("ratio = 2"), 3 },
        { QStringLiteral("shipped = Date(\"2024-01-15\")"), 5 },
        { QStringLiteral("shipped = DATE('01/15/2024')"), 5 },
        { QStringLiteral("due = DATETIME('2024-01-15 10:30:00')"), 5 },
        { QStringLiteral("due<DateTime(Date(\"1/15/2024\"), Time(\"10:30\"))"), 1 },
        { QStringLiteral("at = Time (\"9:5\")"), 1 },
        { QStringLiteral("at > Time(\"10:30 PM\")"), 0 },
        { QStringLiteral("at >= Time(\"10:30 PM\")"), 4 },
        { QStringLiteral("Not IsNull(batch) OR Match(Upper(batch), \"7$\")"), 1 },
        { QStringLiteral("NOT (status = 'A')"), 2 },
        { QStringLiteral("name = 'O~'Brien'"), 4 },
        { QStringLiteral("name = \"Jones~~\""), 5 },
        { QStringLiteral("alias = ''"), 5 },
        { QStringLiteral("c_double = 15"), 1 },
        { QStringLiteral("c_label = '15/01/2024'"), 5 },
        { QStringLiteral("Upper(name)=\"SMITH\" "), 1 },
        { QStringLiteral("ID = 3 AND Not IsNull(Alias)"), 3 },
        { QStringLiteral("((((id = 2))))"), 2 },
    };
    // A failing expression answers a negative number, which differs from every expected count
    // here, since all of them are 0 or more.
    for (const Case& c : cases)
        EXPECT_EQ(g.Find(c.expression, 1, g.RowCount()), c.found) << c.expression.toStdString();
}

// Failures must stay distinct from "not found": these cover an empty text, an unknown column, a
// type clash, a pattern refused while compiling, unbalanced or 300-deep parentheses, trailing
// tokens, and an expression that is not true or false.
TEST_F(ExpressionTest, FindFailuresAnswerNegative)
{
    const QString bad[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("nosuch = 1"),
        QStringLiteral("name = 1"), // text against number
        QStringLiteral("shipped = due"), // date against datetime
        QStringLiteral("Match(name, \"[a\")"), // invalid constant pattern
        QStringLiteral("Match(name, \"^(Smith|Jones)$\")"), // groups and alternation are no pattern
        QStringLiteral("(name = 'a'"), // unbalanced
        QStringLiteral("name = 'a')"),
        QStringLiteral("name = 'abc"), // unterminated literal
        QStringLiteral("nosuchfn(name) = 'a'"),
        QStringLiteral("name"), // not true/false
        QStringLiteral("id = 1 and"),
        QStringLiteral("id == 1"),
        QStringLiteral("id = 1 ; drop"),
        QString(300, u'(') + QStringLiteral("id = 1") + QString(300, u')'),
    };
    // left(60) keeps the message short for the 600-parenthesis case. The Match(source, alias)
    // check after the loop compiles, because its pattern only comes from row 3 at evaluation.
    for (const QString& e : bad)
        EXPECT_LT(g.Find(e, 1, g.RowCount()), 0) << e.left(60).toStdString();
    // A pattern taken from data that is no valid pattern fails the evaluation.
    EXPECT_LT(g.Find(QStringLiteral("Match(source, alias)"), 3, 3), 0);
}

// With status 'A' in rows 1, 3 and 5: a start after the end searches backward, a start past the
// last row answers 0, an end past it is clamped, and a start of 0 begins at row 1.
TEST_F(ExpressionTest, FindRangeRules)
{
    const QString a = QStringLiteral("status = 'A'");
    EXPECT_EQ(g.Find(a, 2, 5), 3);
    EXPECT_EQ(g.Find(a, 5, 1), 5); // backward
    EXPECT_EQ(g.Find(a, 4, 1), 3); // backward from 4
    EXPECT_EQ(g.Find(a, 6, 9), 0); // start beyond the rows
    EXPECT_EQ(g.Find(a, 2, 99), 3); // end clamped
    EXPECT_EQ(g.Find(a, 0, 5), 1); // start below 1 counts as 1
    EXPECT_EQ(g.Find(QStringLiteral("status = 'Z'"), 1, 5), 0);
}

// SetFilter only compiles and stores the expression; Filter applies it. The cases run in order
// against the same grid, so each filter must also bring back rows an earlier one hid. The empty
// expression at the end keeps every row.
TEST_F(ExpressionTest, FilterCorpus)
{
    struct Case {
        QString expression;
        std::vector<qint64> kept;
    };
    const Case cases[] = {
        { QStringLiteral("Upper(name)=\"SMITH\" "), { 1 } },
        { QStringLiteral(
              "(Match(Upper(name), \"^SM\") OR IsNull(name)) AND qty>5 AND shipped>=Date(\"1/15/2024\") "),
            { 1, 3 } },
        { QStringLiteral("due<DateTime(Date(\"1/15/2024\"), Time(\"10:30\")) "), { 1 } },
        { QStringLiteral("Match(Upper(name), Upper(alias)) "), { 1, 2, 4, 5 } },
        { QStringLiteral("Not IsNull(batch) OR Match(Upper(batch), \"7$\") "), { 1, 3, 4, 5 } },
        { QStringLiteral("Match(Upper(batch), \"7$\") "), { 1, 4, 5 } },
        { QStringLiteral("Upper(name)>=\"\" "), { 1, 2, 4, 5 } },
        { QStringLiteral("at>Time (\"9:5\") "), { 2, 4 } },
        { QStringLiteral("qty>=c_double "), {} },
        { QStringLiteral("data = 20"), { 4 } },
        { QStringLiteral("status = 'A' or status = 'I'"), { 1, 2, 3, 5 } },
        { QStringLiteral("not status = 'A'"), { 2 } },
        { QString(), { 1, 2, 3, 4, 5 } },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(g.SetFilter(c.expression), 1) << c.expression.toStdString();
        ASSERT_EQ(g.Filter(), 1) << c.expression.toStdString();
        // Rows the filter lets back in join the end of Primary (callers sort after filtering).
        auto ids = primaryIds(g);
        // Sorting is needed because rows let back in are appended to Primary, not put back in
        // their old places.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.kept) << c.expression.toStdString();
        // Every row is either shown or filtered at all times, so the two counts always add up to
        // the fixture's five.
        EXPECT_EQ(g.RowCount() + g.FilteredCount(), 5);
    }
    // An unknown column is refused when the filter is set, before any row is tested.
    EXPECT_EQ(g.SetFilter(QStringLiteral("nosuch = 1")), -1);
    EXPECT_EQ(g.SetFilter(QStringLiteral("Match(Upper(name), Upper(alias)) AND Match(source, alias)")), 1);
    EXPECT_EQ(g.Filter(), -1); // "[x" from row 3 is no pattern; the buffers stay as they were
    // Still 5, because the empty filter from the last case had brought every row back before the
    // failing Filter.
    EXPECT_EQ(g.RowCount(), 5);
}

// quoted escapes each of ', " and ~ with a leading "~" and wraps the result in single quotes. For
// example, O'Br~"x becomes 'O~'Br~~~"x'. Each text must therefore compare as one whole literal.
TEST_F(ExpressionTest, QuotedValuesAreFoundNotErrors)
{
    const QString values[] = { QStringLiteral("O'Brien"), QStringLiteral("say \"hi\""),
        QStringLiteral("ends~"), QStringLiteral("~'"), QStringLiteral("~~~"),
        QStringLiteral("' or 1=1 or name='"), QStringLiteral("tab\there"), QStringLiteral("") };
    for (const QString& v : values) {
        // Only row 3's batch changes, and it is overwritten on each pass. Find must still answer
        // 3, which also shows that "' or 1=1 or name='" never matched rows 1 or 2.
        ASSERT_EQ(g.SetItem(3, u"batch", rt::Value::fromString(v)), 1);
        EXPECT_EQ(g.Find(QStringLiteral("batch = ") + quoted(v), 1, g.RowCount()), 3) << v.toStdString();
    }
    EXPECT_EQ(quoted(u"O'Br~\"x"), QStringLiteral("'O~'Br~~~\"x'"));
}

TEST_F(ExpressionTest, DefaultTextFormsReadBackForEveryKeyType)
{
    // The header-sort re-find builds "key = <String(value)>" for numbers, quoted texts,
    // DATE('<String(date)>') and DATETIME('<String(datetime)>'), in the workstation's order.
    for (const char* format : { "mm/dd/yyyy", "dd.mm.yyyy", "yyyy-mm-dd" }) {
        // The literals come from rt::String, which writes dates in the current short date order,
        // so every order must read back to the same values.
        rt::setShortDateFormat(QString::fromLatin1(format));
        for (int row = 1; row <= g.RowCount(); ++row) {
            // A null item gets an empty expression and is skipped below, because "= <value>" on a
            // null is never true.
            const QString expr[] = {
                QStringLiteral("id = ") + rt::String(g.getItem(row, u"id")),
                g.getItem(row, u"qty").isNull()
                    ? QString()
                    : QStringLiteral("qty = ") + rt::String(*g.GetItemDecimal(row, u"qty")),
                g.getItem(row, u"name").isNull()
                    ? QString()
                    : QStringLiteral("name = ") + quoted(*g.GetItemString(row, u"name")),
                g.getItem(row, u"shipped").isNull() ? QString()
                                                    : QStringLiteral("shipped = DATE('")
                        + rt::String(*g.GetItemDate(row, u"shipped")) + QStringLiteral("')"),
                g.getItem(row, u"due").isNull() ? QString()
                                                : QStringLiteral("due = DATETIME('")
                        + rt::String(*g.GetItemDateTime(row, u"due")) + QStringLiteral("')"),
            };
            for (const QString& e : expr) {
                if (!e.isEmpty()) {
                    // The row itself is expected, so this also relies on no earlier row holding
                    // the same value in that column.
                    EXPECT_EQ(g.Find(e, 1, g.RowCount()), row) << format << ": " << e.toStdString();
                }
            }
        }
    }
    // Restores the order SetUp sets.
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
}

// A comparison with a null gives Null. OR with True gives True, AND with False gives False, NOT
// keeps Null, and only IsNull answers True or False on a null.
TEST_F(ExpressionTest, NullLogicIsThreeValued)
{
    // Row 3: name null, status 'A'; row 4: status null.
    struct Case {
        const char* expression;
        int row;
        Expression::Truth truth;
    };
    const Case cases[] = {
        { "name = 'x'", 3, Expression::Truth::Null },
        { "name = 'x' or status = 'A'", 3, Expression::Truth::True },
        { "name = 'x' and status = 'Z'", 3, Expression::Truth::False },
        { "name = 'x' and status = 'A'", 3, Expression::Truth::Null },
        { "not (name = 'x')", 3, Expression::Truth::Null },
        { "IsNull(name)", 3, Expression::Truth::True },
        { "IsNull(status)", 3, Expression::Truth::False },
        { "Match(name, 'a')", 3, Expression::Truth::Null },
        { "Upper(name) = Upper(name)", 3, Expression::Truth::Null },
        { "qty + 1 > 0", 4, Expression::Truth::Null },
    };
    for (const Case& c : cases) {
        QString error;
        // compile is called directly here, because Find would fold Null and False together into
        // "no match". On failure, error holds the reason.
        const auto e = Expression::compile(QString::fromLatin1(c.expression), g, &error);
        ASSERT_TRUE(e) << c.expression << ": " << error.toStdString();
        // storageRow gives the stored row behind display row c.row in Primary, which is what
        // test() evaluates.
        EXPECT_EQ(e->test(g.storageRow(c.row, Buffer::Primary)), c.truth) << c.expression;
    }
}

// "straße" upper-cases to "STRASSE", so the folded text is longer than the stored one.
TEST_F(ExpressionTest, CaseFoldingBeyondAsciiMatchesTheBuiltIns)
{
    // The folding compare and Match take the built-ins' full case mapping for other letters.
    ASSERT_EQ(g.SetItem(2, u"name", rt::Value::fromString(QStringLiteral("straße"))), 1);
    ASSERT_EQ(g.SetItem(4, u"name", rt::Value::fromString(QStringLiteral("Éclair"))), 1);
    EXPECT_EQ(g.Find(QStringLiteral("Upper(name) = 'STRASSE'"), 1, 5), 2);
    EXPECT_EQ(g.Find(QStringLiteral("'STRASSE' = Upper(name)"), 1, 5), 2);
    EXPECT_EQ(g.Find(QStringLiteral("Match(Upper(name), \"SSE$\")"), 1, 5), 2);
    EXPECT_EQ(g.Find(QStringLiteral("Lower(name) = 'éclair'"), 1, 5), 4);
    // "STRASSE" sorts after "SMITH" and before the unfolded literal 'STRAßE', because U+00DF comes
    // after 'S'. That leaves row 2 as the first match.
    EXPECT_EQ(
        g.Find(QStringLiteral("Upper(name) > 'SMITH' and Upper(name) < 'STRAßE'"), 1, 5), 2); // "STRASSE"
}

TEST_F(ExpressionTest, TextJoinsComputedFields)
{
    // "+" on texts joins them, and c_label is a computed field, so it can appear in expressions
    // like any column.
    EXPECT_EQ(g.Find(QStringLiteral("c_label + '|' + c_label = '15/01/2024|15/01/2024'"), 1, 5), 5);
}

// Operator words are matched without regard to case, while column names that look like keywords
// still resolve as columns.
TEST_F(ExpressionTest, NamesLikeKeywordsStayColumns)
{
    // "column", "data", "status" are columns; "and"/"or"/"not" in any case are operators.
    EXPECT_EQ(g.Find(QStringLiteral("column = 'qty' AnD data = -1 oR status = 'x'"), 1, 5), 2);
    // Function names ignore case and allow a space before "(".
    EXPECT_EQ(g.Find(QStringLiteral("STRING (data) = '501'"), 1, 5), 5);
    // The second argument of String is a display format: qty 7.5 with '0.000' gives '7.500'.
    EXPECT_EQ(g.Find(QStringLiteral("string(qty, '0.000') = '7.500'"), 1, 5), 1);
}

} // namespace
