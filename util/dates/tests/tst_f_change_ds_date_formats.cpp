/*
 * Tests rewriting a grid's date patterns to the application's format (g_date_format). It checks
 * the exact Modify texts issued, that the grid takes each one and reads back the new values, that
 * nothing is issued when patterns already match or the format is null, and that the walk over the
 * object list stops at its first empty name.
 */
#include "util/dates/GridDateFormatRewrite.h"
#include "util/dates/f_change_ds_date_formats.h"
#include "util/dates/f_change_dw_date_formats.h"
#include "util/globals.h"

#include "platform/grid/DataGrid.h"

#include <gtest/gtest.h>

namespace {

// One grid holding date, datetime, char, time and computed columns and a header text. Only the
// date and datetime columns and the computed one change. s_text, t_time and t_label keep
// mm/dd/yyyy, and the [shortdate] edit mask stays as it is.
const QByteArray kDefinition = R"json({"name": "t_dates", "objects": [
  {"type": "column", "name": "d_date", "coltype": "date",
   "properties": {"format": "MM/DD/YYYY", "edit.format": "mm/dd/yyyy", "editmask.mask": "[shortdate]"}},
  {"type": "column", "name": "d_stamp", "coltype": "datetime",
   "properties": {"format": "MM/DD/YYYY 'at' hh:mm AM/PM"}},
  {"type": "column", "name": "d_short", "coltype": "date", "properties": {"format": "[ShortDate]"}},
  {"type": "column", "name": "s_text", "coltype": "char(10)",
   "properties": {"format": "mm/dd/yyyy", "editmask.mask": "mm/dd/yyyy"}},
  {"type": "column", "name": "t_time", "coltype": "time", "properties": {"editmask.mask": "mm/dd/yyyy"}},
  {"type": "compute", "name": "c_text", "expression": "string(d_date, 'MM/DD/YYYY')",
   "properties": {"format": "[shortdate]"}},
  {"type": "text", "name": "t_label", "band": "header", "properties": {"text": "mm/dd/yyyy"}}]})json";

// Parses kDefinition into the grid afresh for each test; the definition must parse and be
// accepted.
class GridDateFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        auto def = grid::Definition::parse(kDefinition, &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(m_grid.setDefinition(def), 1);
    }
    void TearDown() override { g_date_format = std::nullopt; }

    // The walk on the grid, recording every Modify text it issues.
    QStringList rewrite()
    {
        QStringList issued;
        // The walk takes a reader and a writer, so the same walk runs here on the grid and in
        // StopsAtTheFirstEmptyName on scripted answers.
        rewriteGridDateFormats([this](const QString& r) { return m_grid.Describe(r); },
            [this, &issued](const QString& a) {
                issued << a;
                // Modify answers an empty text when the grid takes the text.
                EXPECT_EQ(m_grid.Modify(a), QString()) << a.toStdString();
            });
        return issued;
    }

    grid::DataGrid m_grid;
};

} // namespace

TEST_F(GridDateFormats, ExactModifyTexts)
{
    g_date_format = QStringLiteral("dd.mm.yyyy");
    // Texts follow the order of the object list. A [ShortDate] pattern of any case becomes the
    // pattern plus a space, a quote inside a pattern is written as ~', AM/PM comes out lower-case,
    // and the pattern inside c_text's expression is replaced as well.
    const QStringList expected = {
        QStringLiteral("d_date.format='dd.mm.yyyy'"),
        QStringLiteral("d_date.edit.format='dd.mm.yyyy'"),
        QStringLiteral("d_stamp.format='dd.mm.yyyy ~'at~' hh:mm am/pm'"),
        QStringLiteral("d_short.format='dd.mm.yyyy '"),
        QStringLiteral("c_text.format='dd.mm.yyyy '"),
        QStringLiteral("c_text.Expression='string(d_date, ~'dd.mm.yyyy~')'"),
    };
    EXPECT_EQ(rewrite(), expected);
}

// Every Modify must take: a quote inside a format reaches the grid escaped.
TEST_F(GridDateFormats, TheGridTakesEveryRewrite)
{
    g_date_format = QStringLiteral("dd.mm.yyyy");
    // The same rewrite applied directly to the grid; it answers 1.
    EXPECT_EQ(f_change_ds_date_formats(m_grid), 1);
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        { "d_date.format", "dd.mm.yyyy" },
        { "d_date.edit.format", "dd.mm.yyyy" },
        { "d_date.editmask.mask", "[shortdate]" },
        { "d_stamp.format", "dd.mm.yyyy 'at' hh:mm am/pm" },
        { "d_short.format", "dd.mm.yyyy " },
        { "s_text.format", "mm/dd/yyyy" },
        { "s_text.editmask.mask", "mm/dd/yyyy" },
        { "t_time.editmask.mask", "mm/dd/yyyy" },
        { "c_text.format", "dd.mm.yyyy " },
        { "c_text.expression", "string(d_date, 'dd.mm.yyyy')" },
        { "t_label.text", "mm/dd/yyyy" },
    };
    // Describe reads the values back unescaped: 'at' returns with plain quotes.
    for (const auto& c : cases)
        EXPECT_EQ(m_grid.Describe(QString::fromLatin1(c.path)), c.value) << c.path;
    // A second pass finds nothing left to change.
    EXPECT_TRUE(rewrite().isEmpty());
}

TEST_F(GridDateFormats, PatternAlreadyTheWorkstationsOrNull)
{
    // With the application format already mm/dd/yyyy, only the two [ShortDate] patterns still
    // change.
    g_date_format = QStringLiteral("mm/dd/yyyy");
    const QStringList expected = {
        QStringLiteral("d_short.format='mm/dd/yyyy '"),
        QStringLiteral("c_text.format='mm/dd/yyyy '"),
    };
    EXPECT_EQ(rewrite(), expected);
    // A null application format issues nothing, and f_change_dw_date_formats still answers 1.
    g_date_format = std::nullopt;
    EXPECT_TRUE(rewrite().isEmpty());
    EXPECT_EQ(f_change_dw_date_formats(m_grid), 1);
}

TEST(GridDateFormatWalk, StopsAtTheFirstEmptyName)
{
    g_date_format = QStringLiteral("yyyy-mm-dd");
    QStringList issued;
    // The object list is tab-separated. a\t\tb rewrites a and stops at the empty name before b; a
    // list that starts with a tab, or is empty, issues nothing.
    for (const char* objects : { "a\t\tb", "\ta", "" }) {
        issued.clear();
        rewriteGridDateFormats(
            [objects](const QString& r) -> QString {
                if (r == u"datawindow.objects")
                    return QString::fromLatin1(objects);
                if (r.endsWith(u".type"))
                    return QStringLiteral("COMPUTE");
                // Only an object's own format answers a pattern; nested keys and anything else
                // answer "!", which the walk leaves unchanged.
                return r.count(u'.') == 1 && r.endsWith(u".format") ? QStringLiteral("mm/dd/yyyy")
                                                                    : QStringLiteral("!");
            },
            [&issued](const QString& a) { issued << a; });
        EXPECT_EQ(issued,
            QString::fromLatin1(objects).startsWith(u'a')
                ? QStringList { QStringLiteral("a.format='yyyy-mm-dd'") }
                : QStringList {})
            << objects;
    }
    grid::DataGrid empty;
    // An empty grid has nothing to walk, and the call still answers 1.
    EXPECT_EQ(f_change_ds_date_formats(empty), 1);
    g_date_format = std::nullopt;
}
