// The grid model: display values of drop-down and code-table columns, per-row Visible, and the
// colours and protection a column's properties give its cells.
#include "platform/gridview/GridModel.h"

#include "platform/grid/Definition.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

const char* kChild = R"json({
  "name": "t_model_child",
  "objects": [
    { "type": "column", "name": "code", "coltype": "number" },
    { "type": "column", "name": "label", "coltype": "char(20)" }
  ],
  "rows": [ [1, "One"], [2, "Two"], [3, "Three"] ]
})json";

const char* kParent = R"json({
  "name": "t_model_choice",
  "objects": [
    { "type": "column", "name": "dd", "coltype": "number",
      "edit": { "style": "dddw", "child": "t_model_child", "datacolumn": "code", "displaycolumn": "label" } },
    { "type": "column", "name": "state", "coltype": "char(1)",
      "edit": { "style": "ddlb", "codetable": ["Open\tO", "Closed\tC"] },
      "properties": { "protect": "qty > 5" } },
    { "type": "column", "name": "qty", "coltype": "number", "properties": { "background.color": "255" } },
    { "type": "column", "name": "note", "coltype": "char(10)", "properties": { "visible": "qty > 5" } },
    { "type": "column", "name": "size", "coltype": "decimal(2)" }
  ],
  "rows": [ [2, "C", 10, "a", "1.5"], [9, "X", 1, "b", "2"], [null, null, null, null, null] ]
})json";

class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_model_choice"))) {
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kChild)));
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kParent)));
        }
        ASSERT_EQ(engine.setDataObject(QStringLiteral("t_model_choice")), 1);
        model.refresh();
    }
    QString shown(int row, const char* column) const
    {
        return model.data(model.index(row - 1, model.sectionOf(QString::fromLatin1(column))), Qt::DisplayRole)
            .toString();
    }
    QVariant role(int row, const char* column, int r) const
    {
        return model.data(model.index(row - 1, model.sectionOf(QString::fromLatin1(column))), r);
    }

    grid::DataGrid engine;
    gridview::GridModel model { engine };
};

TEST_F(GridModelTest, ChoiceColumnsShowTheEntryForTheStoredValue)
{
    // Code table filled at run time: "1.50" and "1.5" are the same decimal value.
    ASSERT_EQ(engine.SetValue(5, 1, QStringLiteral("Small\t1.50")), 1);
    struct Case {
        int row;
        const char* column;
        const char* display;
    } const cases[] = {
        { 1, "dd", "Two" }, // child list's display column
        { 2, "dd", "9" }, // not in the child list: the value itself
        { 3, "dd", "" }, // null
        { 1, "state", "Closed" }, // code table
        { 2, "state", "X" }, { 1, "size", "Small" }, { 2, "size", "2" },
        { 1, "note", "a" }, // Visible expression true on this row
        { 2, "note", "" }, // false: the cell shows nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.row, c.column), QString::fromLatin1(c.display)) << c.row << ' ' << c.column;

    // The child list is the engine's: changes to it show at once.
    grid::DataGrid* child = engine.GetChild(u"dd");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->SetItem(2, u"label", rt::Value::fromString(QStringLiteral("Deux"))), 1);
    EXPECT_EQ(shown(1, "dd"), QStringLiteral("Deux"));
}

TEST_F(GridModelTest, ChoicesListTheChildRowsAndTheCodeTable)
{
    auto texts = [&](const char* column) {
        QStringList out;
        for (const auto& c : model.choices(model.sectionOf(QString::fromLatin1(column))))
            out << c.display + u'=' + c.data;
        return out;
    };
    EXPECT_EQ(texts("dd"),
        (QStringList { QStringLiteral("One=1"), QStringLiteral("Two=2"), QStringLiteral("Three=3") }));
    EXPECT_EQ(texts("state"), (QStringList { QStringLiteral("Open=O"), QStringLiteral("Closed=C") }));
    EXPECT_TRUE(texts("qty").isEmpty());
    // A filter on the child list narrows what the drop-down offers.
    grid::DataGrid* child = engine.GetChild(u"dd");
    ASSERT_EQ(child->SetFilter(QStringLiteral("code <> 2")), 1);
    ASSERT_EQ(child->Filter(), 1);
    EXPECT_EQ(texts("dd"), (QStringList { QStringLiteral("One=1"), QStringLiteral("Three=3") }));
}

TEST_F(GridModelTest, ColumnColoursAndProtection)
{
    EXPECT_EQ(role(2, "qty", Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(role(2, "dd", Qt::BackgroundRole).isValid());
    // A Modify of the background (as the protection switch sends it) shows on every row.
    EXPECT_EQ(engine.Modify(QStringLiteral("dd.Protect=1 dd.Background.Color=16711680")), QString());
    EXPECT_EQ(role(3, "dd", Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    EXPECT_FALSE(model.flags(model.index(2, model.sectionOf(u"dd"))) & Qt::ItemIsEditable);
    // A selected row is highlighted over the column's colour.
    engine.SelectRow(2, true);
    EXPECT_EQ(role(2, "qty", Qt::BackgroundRole).value<QBrush>(),
        QApplication::palette().brush(QPalette::Highlight));
    // System colours (above 0xFFFFFF) draw as the default.
    EXPECT_EQ(engine.Modify(QStringLiteral("qty.Background.Color=1073741824")), QString());
    EXPECT_FALSE(role(1, "qty", Qt::BackgroundRole).isValid());
    // Protect as an expression: qty > 5 on row 1 only; a hidden cell is not editable either.
    EXPECT_FALSE(model.flags(model.index(0, model.sectionOf(u"state"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(1, model.sectionOf(u"state"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, model.sectionOf(u"note"))) & Qt::ItemIsEditable);
}

} // namespace
