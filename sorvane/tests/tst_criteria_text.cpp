// The saved criteria text: packing the rows of a criteria grid, reading a saved text back, its
// limits, and the checks a replayed text must pass.
#include "sorvane/CriteriaText_p.h"

#include <gtest/gtest.h>

using criteria::SortRow;

namespace {

str_expression row(const char* l, const char* c, const char* o, const char* v, const char* r, const char* a)
{
    return { QString::fromUtf8(l), QString::fromUtf8(c), QString::fromUtf8(o), QString::fromUtf8(v),
        QString::fromUtf8(r), QString::fromUtf8(a) };
}

QString fields(const str_expression& e)
{
    return QStringList { e.left_paren, e.column, e.oper, e.value, e.right_paren, e.and_or }.join(u'|');
}

QStringList fields(const std::vector<str_expression>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << fields(r);
    return out;
}

} // namespace

TEST(CriteriaText, PacksFilterRows)
{
    struct Case {
        std::vector<str_expression> rows;
        const char* text;
    };
    const Case cases[] = {
        { { row("(", "name", "=", "Smith", "", "or"), row("", "qty", ">", "5", ")", "") },
            "(;;name;;=;;Smith;;;;or;;;;qty;;>;;5;;);;" },
        { {}, "" },
        // One row without a column means nothing is saved, whatever else it holds.
        { { row("(", "  ", "=", "x", ")", "AND") }, "" },
        // A second, empty row is written like any other row: the separator and five more.
        { { row("", "name", "=", "a", "", "AND"), row("", "", "", "", "", "") },
            ";;name;;=;;a;;;;AND;;;;;;;;;;;;" },
        // Fields are written as they stand; only the ends of the whole text are trimmed.
        { { row(" ", "name", "=", " a ", "", " ") }, ";;name;;=;; a ;;;;" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(criteria::packFilterRows(c.rows), QString::fromUtf8(c.text)) << c.text;
}

TEST(CriteriaText, ReadsFilterText)
{
    struct Case {
        const char* text;
        QStringList rows;
    };
    const Case cases[] = {
        { "(;;name;;=;;Smith;;;;or;;;;qty;;>;;5;;);;", { "(|name|=|Smith||or", "|qty|>|5|)|" } },
        // Text used up after right_paren, with or without the separator: an empty and_or.
        { ";;qty;;>;;5;;)", { "|qty|>|5|)|" } },
        { ";;qty;;>;;5;;;;AND", { "|qty|>|5||AND" } },
        { " ( ;; name ;;=;; a b ;;;; OR ", { "(|name|=|a b||OR" } },
        { "no separators here ", { "no separators here|||||" } },
        { "", {} },
    };
    for (const Case& c : cases) {
        const auto rows = criteria::readFilterText(QString::fromUtf8(c.text));
        ASSERT_TRUE(rows) << c.text;
        EXPECT_EQ(fields(*rows), c.rows) << c.text;
    }
}

TEST(CriteriaText, SortTextBothWays)
{
    EXPECT_EQ(criteria::packSortRows({ { "name", "a" }, { "qty", "d" } }), QStringLiteral("name;;a;;qty;;d"));
    EXPECT_EQ(criteria::packSortRows({ { " ", "d" } }), QString());
    const auto cut = criteria::readSortText(QStringLiteral("name;;d;;qty;;"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, (std::vector<SortRow> { { "name", "d" }, { "qty", "" } }));
}

TEST(CriteriaText, RefusesTextsBeyondItsLimits)
{
    EXPECT_FALSE(criteria::readFilterText(QString(criteria::kMaxSavedTextLength + 1, u'x')));
    EXPECT_FALSE(criteria::readSortText(QString(criteria::kMaxSavedTextLength + 1, u'x')));
    QString manyRows;
    for (qsizetype i = 0; i <= criteria::kMaxSavedRows; ++i)
        manyRows += QStringLiteral("c;;a;;");
    EXPECT_FALSE(criteria::readSortText(manyRows));
    EXPECT_TRUE(criteria::readSortText(manyRows.left(manyRows.size() - 6)));
}

// A field that would not read back as itself cannot be saved: ";;" splits it, and a ";" at its
// end joins the separator behind it.
TEST(CriteriaText, SavedRowsReadBackUnchanged)
{
    EXPECT_FALSE(criteria::fieldCanBeSaved(QStringLiteral("a;;b")));
    EXPECT_FALSE(criteria::fieldCanBeSaved(QStringLiteral("a;")));
    EXPECT_TRUE(criteria::fieldCanBeSaved(QStringLiteral(";a;b")));
    const std::vector<str_expression> rows { row("((", "name", "contains", ";a;b", "", "OR"),
        row("", "qty", ">", "5", "))", "") };
    const auto back = criteria::readFilterText(criteria::packFilterRows(rows));
    ASSERT_TRUE(back);
    EXPECT_EQ(fields(*back), fields(rows));
}

TEST(CriteriaText, ReplayChecksEveryField)
{
    const QStringList listed { QStringLiteral("name"), QStringLiteral("qty") };
    struct Case {
        str_expression row;
        bool usable;
    };
    const Case cases[] = {
        { row("((", "name", "begins", "x) OR (1=1", ")", "and"), true },
        { row("", "", "", "", "", ""), true },
        { row("", "name", "", "", "", " OR "), true },
        { row("", "gone", "=", "1", "", ""), false },
        { row("", "name", "like", "1", "", ""), false },
        { row("", "name", "=", "1", "", "OR 1=1 OR"), false },
        { row("(1=1 OR (", "name", "=", "1", "", ""), false },
        { row("", "name", "=", "1", ") OR (1=1", ""), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(criteria::filterRowsUsable({ c.row }, listed), c.usable) << fields(c.row).toStdString();
    EXPECT_TRUE(criteria::sortRowsUsable({ { "name", "a" }, { "qty", "" } }, listed));
    EXPECT_FALSE(criteria::sortRowsUsable({ { "name", "a" }, { "qty", "x" } }, listed));
    EXPECT_FALSE(criteria::sortRowsUsable({ { "name, id", "a" } }, listed));
    EXPECT_FALSE(criteria::sortRowsUsable({ { "", "a" } }, listed));
}
