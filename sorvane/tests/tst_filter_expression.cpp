// The filter and sort expressions built from criteria rows, the literals of typed values, and
// every check with the row and item it points the user to.
#include "sorvane/FilterExpression_p.h"
#include "sorvane/SortExpression_p.h"

#include "util/globals.h"

#include "platform/core/ShortDateFormat.h"

#include <QMap>
#include <gtest/gtest.h>

// Lets gtest print a QString in a failed EXPECT_EQ as quoted text instead of raw bytes, which
// keeps the expected and actual expressions readable.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The six fields go in brace order, so the arguments follow str_expression's member order:
// left_paren, column, oper, value, right_paren, and_or.
str_expression row(const char* l, const char* c, const char* o, const char* v, const char* r, const char* a)
{
    return { QString::fromUtf8(l), QString::fromUtf8(c), QString::fromUtf8(o), QString::fromUtf8(v),
        QString::fromUtf8(r), QString::fromUtf8(a) };
}

// Both date formats are set to mm/dd/yyyy. The value check reads g_date_format, while the engine's
// Date() reads the platform's short date format, and the date literals pass only when the two
// agree.
class FilterExpression : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_date_format = QStringLiteral("mm/dd/yyyy");
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    }
    // Puts the short date format back because DatesReadAsTheWorkstationReadsThem changes it.
    // Without this, a later test would check dates against day-first text.
    void TearDown() override
    {
        g_date_format = std::nullopt;
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    }
    // Passes the column names in QMap key order, which is alphabetical: alias, batch, code, cost,
    // due, name, qty, shift, shipped. The type lookup gives an empty type for a name not in the
    // map, such as "gone". The title becomes the start of messages like "Filter Criteria cannot
    // contain double quotes."
    criteria::FilterBuild build(const std::vector<str_expression>& rows) const
    {
        QStringList tags;
        // Tags are built in the same key order, so tag i belongs to column i. An untagged column
        // gets an empty string from value(), and its messages then use the column name.
        for (const QString& name : m_types.keys())
            tags << m_tags.value(name);
        return criteria::buildFilter(
            rows, m_types.keys(), tags, [this](const QString& name) { return m_types.value(name); },
            QStringLiteral("Filter Criteria"));
    }
    // "code" is typed CHAR(4) in capitals, which shows that the type name's case does not change
    // the literal: "ab" becomes 'AB'.
    const QMap<QString, QString> m_types { { "name", "char(30)" }, { "alias", "char(30)" },
        { "qty", "number" }, { "shipped", "date" }, { "due", "datetime" }, { "batch", "char(10)" },
        { "cost", "decimal(2)" }, { "shift", "time" }, { "code", "CHAR(4)" } };
    // The tag replaces the name in number messages, as in "Quantity takes a number".
    const QMap<QString, QString> m_tags { { "qty", "Quantity" },
        { "cost", "Unit cost" } }; // the others untagged
};

} // namespace

TEST_F(FilterExpression, BuildsOneConditionPerRow)
{
    struct Case {
        std::vector<str_expression> rows;
        const char* expression;
    };
    const Case cases[] = {
        { { row("", "name", "=", "smith", "", "") }, "Upper(name)='SMITH' " },
        { { row("(", "name", "begins", "sm", "", "OR"), row("", "name", "=", "", ")", "AND"),
              row("", "qty", ">", "5", "", "AND"), row("", "shipped", ">=", "01/15/2024", "", "") },
            "(Match(Upper(name), '^SM') OR IsNull(name)) AND qty>5 AND shipped>=Date('01/15/2024') " },
        { { row("", "due", "<", "01/15/2024 10:30", "", "") },
            "due<DateTime(Date('01/15/2024'), Time('10:30')) " },
        { { row("", "name", "contains", "alias", "", "") }, "Match(Upper(name), Upper(alias)) " },
        { { row("", "name", "<>", "alias", "", "") }, "Upper(name)<>Upper(alias) " },
        { { row("", "batch", "<>", "", "", "OR"), row("", "batch", "ends", "7", "", "") },
            "Not IsNull(batch) OR Match(Upper(batch), '7$') " },
        { { row("", "name", "contains", "a.[b", "", "") }, "Match(Upper(name), 'A.[B') " },
        { { row("", "name", "<", "", "", "") }, "Upper(name)<'' " },
        { { row("", "shift", "=", "09:05:30", "", "") }, "shift=Time ('9:5') " },
        { { row("", "cost", ">=", "12.50", "", "") }, "cost>=12.50 " },
        { { row("", "code", "=", "ab", "", "") }, "Upper(code)='AB' " },
        // An operator the dialog does not know gives only the parentheses.
        { { row("(", "name", "like", "x", ")", "") }, "() " },
        // A column the grid no longer lists keeps IsNull.
        { { row("", "gone", "=", "", "", "") }, "IsNull(gone) " },
        { { row("", "", "", "", "", "") }, "" },
        { { row("", "", "", "stray", "", "") }, "" },
        // The engine's escape character is part of the value, not an escape of the closing quote.
        { { row("", "name", "=", "a~", "", "") }, "Upper(name)='A~~' " },
        { { row("", "name", "ends", "x~", "", "") }, "Match(Upper(name), 'X~~$') " },
        // A last row without a column joins nothing: no dangling AND.
        { { row("", "name", "=", "a", "", "AND"), row("", "", "", "", "", "") }, "Upper(name)='A' " },
        { { row("", "name", "=", "a", "", "OR"), row("", "", "", "", "", "AND"),
              row("", "", "", "", "", "") },
            "Upper(name)='A' " },
    };
    // Every case must build (status 1). On failure the builder's message is printed to show which
    // check refused it.
    for (const Case& c : cases) {
        const auto b = build(c.rows);
        EXPECT_EQ(b.status, 1) << c.expression << " " << b.message.toStdString();
        EXPECT_EQ(b.expression, QString::fromUtf8(c.expression));
    }
}

TEST_F(FilterExpression, FlagsForTheDialog)
{
    // A row with nothing in any field counts as the single empty row. A value typed without a
    // column does not, as the next case shows.
    const auto empty = build({ row("", "", "", "", "", "") });
    EXPECT_TRUE(empty.singleEmptyRow);
    EXPECT_FALSE(empty.lastRowBlanked);
    const auto valueOnly = build({ row("", "", "", "x", "", "") });
    EXPECT_FALSE(valueOnly.singleEmptyRow);
    // The last row's OR has nothing to join, so it is dropped from the expression and
    // lastRowBlanked reports it.
    const auto two = build({ row("", "name", "=", "a", "", "AND"), row("", "qty", "=", "1", "", "OR") });
    EXPECT_EQ(two.expression, QStringLiteral("Upper(name)='A' AND qty=1 "));
    EXPECT_TRUE(two.lastRowBlanked);
}

TEST_F(FilterExpression, ChecksStopAtTheFirstFailingRow)
{
    struct Case {
        std::vector<str_expression> rows;
        const char* message;
        int row;
        const char* cursor;
    };
    // Row numbers count from 1. cursor names the field the dialog should focus, and it is empty
    // when the message points to no field.
    const Case cases[] = {
        { { row("", "name", "=", "a", "", "AND"), row("", "name", "=", "x\"y", "", "") },
            "Filter Criteria cannot contain double quotes.", 2, "" },
        { { row("", "", "", "\"", "", "") }, "Filter Criteria cannot contain double quotes.", 1, "" },
        { { row("", "name", "=", "a;;b", "", "") }, "Filter Criteria cannot contain ';;' or end with ';'.", 1,
            "value" },
        { { row("(;;", "name", "=", "a", "", "") }, "Filter Criteria cannot contain ';;' or end with ';'.", 1,
            "left_paren" },
        { { row("", "name", "=", "a;", "", "") }, "Filter Criteria cannot contain ';;' or end with ';'.", 1,
            "value" },
        { { row("", "name", "=", "qty", "", "") },
            "Fields specified within Field and Criteria are not of the same data type.", 1, "" },
        { { row("", "name", "=", "batch", "", "") },
            "Fields specified within Field and Criteria are not of the same data type.", 1, "" },
        { { row("", "shipped", "=", "13/45/2024", "", "") }, "Criteria is not a valid date format.", 1, "" },
        { { row("", "shipped", "=", "00/00/0000", "", "") }, "Criteria is not a valid date format.", 1, "" },
        { { row("", "due", "=", "01/15/2024", "", "") }, "Criteria is not a valid date-time format.", 1, "" },
        { { row("", "due", "=", "01/15/2024 25:99", "", "") }, "Criteria is not a valid date-time format.", 1,
            "" },
        { { row("", "qty", "begins", "1", "", "") },
            "The 'begins' operator can only be used for text fields.", 1, "" },
        { { row("", "gone", "contains", "1", "", "") },
            "The 'contains' operator can only be used for text fields.", 1, "" },
        { { row("", "name", "ends", "alias", "", "") },
            "The 'ends' operator cannot be used when the criteria is a selected column.", 1, "" },
        // A numeric column takes only a number: nothing typed can change what the filter does. The
        // message names the field (its tag, else its name) and the value.
        { { row("", "qty", "=", "5 OR 1=1", "", "") },
            "An error occurred with the filter: Quantity takes a number, not \"\u20685 OR 1=1\u2069\".", 1,
            "" },
        { { row("", "cost", "<", "", "", "") },
            "An error occurred with the filter: Unit cost takes a number, not an empty value.", 1, "" },
        { { row("", "gone", ">", "0) OR (1=1", "", "") },
            "An error occurred with the filter: gone takes a number, not \"\u20680) OR (1=1\u2069\".", 1,
            "" },
        { { row("", "name", "=", "a", "", " "), row("", "qty", "=", "1", "", "") },
            "Please specify 'And' or 'Or'.", 1, "and_or" },
        { { row("", "name", "=", "a", "", ""), row("", "", "", "", "", "") }, "Please specify 'And' or 'Or'.",
            1, "and_or" },
    };
    // Each case must fail (status 0) with exactly this message, row and cursor field, checked in
    // that order.
    for (const Case& c : cases) {
        const auto b = build(c.rows);
        EXPECT_EQ(b.status, 0) << c.message;
        EXPECT_EQ(b.message, QString::fromUtf8(c.message));
        EXPECT_EQ(b.row, c.row) << c.message;
        EXPECT_EQ(b.cursorColumn, QString::fromUtf8(c.cursor)) << c.message;
    }
}

// The date is checked as g_date_format reads it, and the engine's Date() must read the same day:
// with both day first the literal goes through; when they differ the text is refused instead of
// filtering on another day.
TEST_F(FilterExpression, DatesReadAsTheWorkstationReadsThem)
{
    // Both formats are day first, so the checked day and the engine's day agree: 15/01/2024 passes
    // as the fifteenth of January.
    g_date_format = QStringLiteral("dd/mm/yyyy");
    rt::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(criteria::dateLiteral(QStringLiteral("15/01/2024")), QStringLiteral("Date('15/01/2024')"));
    EXPECT_EQ(criteria::dateTimeLiteral(QStringLiteral("  15/01/2024 10:30  ")),
        QStringLiteral("DateTime(Date('15/01/2024'), Time('10:30'))"));
    // Now the engine reads month first. 15/01/2024 has no month 15, and 02/01/2024 would mean the
    // first of February instead of the second of January, so both are refused.
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    EXPECT_FALSE(criteria::dateLiteral(QStringLiteral("15/01/2024")));
    EXPECT_FALSE(criteria::dateLiteral(QStringLiteral("02/01/2024")));
}

TEST_F(FilterExpression, Literals)
{
    // dateLiteral does not trim, so a leading blank makes the text fail. 01/01/1900 is refused as
    // well.
    EXPECT_EQ(criteria::dateLiteral(QStringLiteral("01/05/2003")), QStringLiteral("Date('01/05/2003')"));
    EXPECT_FALSE(criteria::dateLiteral(QStringLiteral(" 01/05/2003")));
    EXPECT_FALSE(criteria::dateLiteral(QStringLiteral("01/01/1900")));
    // Only the first blank splits; the time part keeps what follows.
    EXPECT_FALSE(criteria::dateTimeLiteral(QStringLiteral("01/05/2003   ")));
    // Unlike the time value literal below, the date-time literal keeps the seconds.
    EXPECT_EQ(criteria::dateTimeLiteral(QStringLiteral("01/05/2003 10:30:15")),
        QStringLiteral("DateTime(Date('01/05/2003'), Time('10:30:15'))"));
    // Text values are upper-cased to match the Upper() applied to the column.
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("CHAR(10)"), QStringLiteral("Smith")),
        QStringLiteral("'SMITH'"));
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("char(10)"), QStringLiteral("")), QStringLiteral("''"));
    // Time literals drop leading zeros and seconds: 14:00 becomes 14:0, 00:07 becomes 0:7, and
    // 23:59:59 becomes 23:59. A space follows Time.
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("time"), QStringLiteral("14:00")),
        QStringLiteral("Time ('14:0')"));
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("time"), QStringLiteral("00:07")),
        QStringLiteral("Time ('0:7')"));
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("time"), QStringLiteral("23:59:59")),
        QStringLiteral("Time ('23:59')"));
    // Numbers are trimmed and rewritten: " -3 " becomes -3 and +1e2 becomes 100. An empty number
    // is refused, which matches the "not an empty value" message.
    EXPECT_EQ(criteria::valueLiteral(QStringLiteral("number"), QStringLiteral(" -3 ")), QStringLiteral("-3"));
    EXPECT_EQ(
        criteria::valueLiteral(QStringLiteral("number"), QStringLiteral("+1e2")), QStringLiteral("100"));
    EXPECT_FALSE(criteria::valueLiteral(QStringLiteral("number"), QStringLiteral("")));
}

TEST(SortExpression, JoinsAndChecksRows)
{
    using criteria::SortRow;
    // A blank order becomes "a". defaultedRows lists the 1-based rows that were filled in, here 2
    // and 3.
    const auto ok = criteria::buildSort({ { "dept", "d" }, { "name", "" }, { "qty", "" } });
    EXPECT_EQ(ok.status, 1);
    EXPECT_EQ(ok.expression, QStringLiteral("dept d, name a, qty a"));
    EXPECT_EQ(ok.defaultedRows, (std::vector<int> { 2, 3 }));

    struct Case {
        std::vector<SortRow> rows;
        const char* message;
        int row;
        std::vector<int> defaulted;
    };
    // defaultedRows holds only the rows defaulted before the failing row. In the last case, row
    // 1's blank order is filled, and then the duplicate "name" stops at row 2, the first row with
    // that column.
    const Case cases[] = {
        { { { "", "a" } }, "Please select a field.", 1, {} },
        { { { "name", "" }, { "", "a" } }, "Please select a field.", 2, { 1 } },
        // The first of two rows with one column is the one pointed to.
        { { { "name", "a" }, { "qty", "d" }, { "name", "d" } },
            "A field may only appear once within a sort expression.", 1, {} },
        { { { "qty", "" }, { "name", "a" }, { "name", "d" } },
            "A field may only appear once within a sort expression.", 2, { 1 } },
    };
    for (const Case& c : cases) {
        const auto b = criteria::buildSort(c.rows);
        EXPECT_EQ(b.status, 0);
        EXPECT_EQ(b.message, QString::fromUtf8(c.message));
        EXPECT_EQ(b.row, c.row) << c.message;
        EXPECT_EQ(b.defaultedRows, c.defaulted) << c.message;
    }
    // No rows give an empty expression.
    EXPECT_EQ(criteria::buildSort({}).expression, QString());
}
