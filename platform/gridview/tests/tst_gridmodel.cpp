// The grid model: display values of drop-down and code-table columns, per-row Visible, the
// colours and protection a column's properties give its cells, and Qt's model contract through
// every kind of change the engine announces.
#include "platform/gridview/GridModel.h"

#include "platform/grid/Definition.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QPalette>
#include <gtest/gtest.h>

#include <functional>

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

void registerChoiceDefinitions()
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_model_choice"))) {
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kChild)));
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kParent)));
    }
}

class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerChoiceDefinitions();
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

// A text stored by another program may hold a control character or a bidirectional control: the
// cell shows it by its abbreviation, so that what shows (and prints) is what is stored; its editor
// gets the text as it is. A list's display value is shown the same way.
TEST_F(GridModelTest, ACellShowsItsControlCharactersAsWhatTheyAre)
{
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        { QStringLiteral("Heparin\u202E 10"), QStringLiteral("Heparin<RLO> 10") },
        { QStringLiteral("C\u0001\u001B[31m\u007F"), QStringLiteral("C<SOH><ESC>[31m<DEL>") },
        { QStringLiteral("\u0645\u06CC\u200C\u062E"), QStringLiteral("\u0645\u06CC\u200C\u062E") },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(engine.SetItem(2, u"note", rt::Value::fromString(c.stored)), 1);
        engine.SetItem(2, u"qty", rt::Value::fromLongLong(10)); // the note shows on this row
        EXPECT_EQ(shown(2, "note"), c.shown);
        EXPECT_EQ(role(2, "note", Qt::EditRole).toString(), c.stored);
    }
    grid::DataGrid* child = engine.GetChild(u"dd");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->SetItem(2, u"label", rt::Value::fromString(QStringLiteral("T\u2067wo"))), 1);
    EXPECT_EQ(shown(1, "dd"), QStringLiteral("T<RLI>wo"));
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

// Qt's model tester watches the model from its first state on and checks the contract at every
// signal (rows, columns, layout, data, reset); in fatal mode a broken promise ends the test program.
// Each case starts from six rows with a current cell and a persistent index, as a view holds them.
class GridModelContractTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_model_contract"))) {
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({
              "name": "t_model_contract",
              "objects": [
                { "type": "column", "name": "id", "coltype": "number" },
                { "type": "column", "name": "name", "coltype": "char(20)" },
                { "type": "column", "name": "note", "coltype": "char(10)" },
                { "type": "column", "name": "hidden", "coltype": "char(10)", "properties": { "visible": "0" } },
                { "type": "compute", "name": "c_twice", "expression": "id * 2" }
              ],
              "rows": [ [3, "c", "x", "h"], [1, "a", "y", "h"], [6, "f", null, "h"], [2, "b", "x", "h"],
                        [5, "e", "y", "h"], [4, "d", "x", "h"] ]
            })json")));
        }
        ASSERT_EQ(engine.setDataObject(QStringLiteral("t_model_contract")), 1);
        model.refresh();
        current = QPersistentModelIndex(model.index(2, 1));
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QStringList shownIds() const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.index(row, 0).data().toString();
        return out;
    }
    QStringList shownFields() const
    {
        QStringList out;
        for (int section = 0; section < model.columnCount(); ++section)
            out << model.fieldName(section);
        return out;
    }

    grid::DataGrid engine;
    gridview::GridModel model { engine };
    QPersistentModelIndex current;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(GridModelContractTest, RowChangesKeepTheContract)
{
    struct Case {
        const char* name;
        std::function<void(grid::DataGrid&)> change;
        const char* ids; // the id column as shown afterwards
        const char* currentId; // the id on the persistent index's row afterwards
    } const cases[] = {
        { "the model as it is", [](grid::DataGrid&) {}, "3 1 6 2 5 4", "6" },
        { "filter", [](grid::DataGrid& g) { g.SetFilter(QStringLiteral("id > 2")), g.Filter(); }, "3 6 5 4",
            "6" },
        { "filter away the current row",
            [](grid::DataGrid& g) { g.SetFilter(QStringLiteral("id <> 6")), g.Filter(); }, "3 1 2 5 4", "2" },
        { "filter everything", [](grid::DataGrid& g) { g.SetFilter(QStringLiteral("id > 9")), g.Filter(); },
            "", "" },
        { "sort", [](grid::DataGrid& g) { g.SetSort(QStringLiteral("id A")), g.Sort(); }, "1 2 3 4 5 6",
            "6" },
        { "filter and sort back",
            [](grid::DataGrid& g) {
                g.SetFilter(QStringLiteral("id < 5")), g.Filter();
                g.SetSort(QStringLiteral("name D")), g.Sort();
                g.SetFilter(QString()), g.Filter();
            },
            "4 3 2 1 6 5", "2" },
        { "append and remove the last row",
            [](grid::DataGrid& g) {
                g.SetItem(g.InsertRow(0), u"id", rt::Value::fromLongLong(7));
                g.InsertRow(0);
                g.DeleteRow(g.RowCount());
            },
            "3 1 6 2 5 4 7", "6" },
        // Rows told once the engine has changed, announced with the view's rows as they were.
        { "insert in the middle",
            [](grid::DataGrid& g) { g.SetItem(g.InsertRow(2), u"id", rt::Value::fromLongLong(7)); },
            "3 7 1 6 2 5 4", "6" },
        { "delete in the middle", [](grid::DataGrid& g) { g.DeleteRow(2); }, "3 6 2 5 4", "6" },
        { "delete the persistent row", [](grid::DataGrid& g) { g.DeleteRow(3); }, "3 1 2 5 4", "" },
        { "delete several rows", [](grid::DataGrid& g) { g.RowsDiscard(4, 5, grid::Buffer::Primary); },
            "3 1 6 4", "6" },
        { "move rows out to the filter buffer",
            [](grid::DataGrid& g) { g.RowsMove(1, 2, grid::Buffer::Primary, g, 0, grid::Buffer::Filter); },
            "6 2 5 4", "6" },
        { "copy rows into the middle",
            [](grid::DataGrid& g) { g.RowsCopy(5, 6, grid::Buffer::Primary, g, 2, grid::Buffer::Primary); },
            "3 5 4 1 6 2 5 4", "6" },
        { "move rows down",
            [](grid::DataGrid& g) { g.RowsMove(1, 2, grid::Buffer::Primary, g, 5, grid::Buffer::Primary); },
            "6 2 3 1 5 4", "6" },
        { "move rows up",
            [](grid::DataGrid& g) { g.RowsMove(5, 6, grid::Buffer::Primary, g, 2, grid::Buffer::Primary); },
            "3 5 4 1 6 2", "6" },
        { "move rows onto their own place",
            [](grid::DataGrid& g) { g.RowsMove(2, 3, grid::Buffer::Primary, g, 2, grid::Buffer::Primary); },
            "3 1 6 2 5 4", "" },
        { "edit", [](grid::DataGrid& g) { g.SetItem(3, u"id", rt::Value::fromLongLong(9)); }, "3 1 9 2 5 4",
            "9" },
        { "reset", [](grid::DataGrid& g) { g.Reset(); }, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(engine);
        EXPECT_EQ(shownIds().join(u' '), QString::fromLatin1(c.ids));
        EXPECT_EQ(current.isValid() ? model.index(current.row(), 0).data().toString() : QString(),
            QString::fromLatin1(c.currentId));
    }
}

TEST_F(GridModelContractTest, ModifyAddsAndRemovesColumns)
{
    const struct {
        const char* modify;
        const char* fields;
    } steps[] = {
        { "note.visible=0", "id name c_twice" },
        { "hidden.visible=1 note.visible=1", "id name note hidden c_twice" },
        { "id.visible=0 c_twice.visible=0 hidden.visible=0", "name note" },
        { "id.visible=1 c_twice.visible=1", "id name note c_twice" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.modify);
        ASSERT_EQ(engine.Modify(QString::fromLatin1(step.modify)), QString());
        model.refresh();
        EXPECT_EQ(shownFields().join(u' '), QString::fromLatin1(step.fields));
        EXPECT_EQ(
            model.index(current.row(), model.sectionOf(u"name")).data().toString(), QStringLiteral("f"));
    }
    // Another data object replaces rows and columns at once.
    registerChoiceDefinitions();
    ASSERT_EQ(engine.setDataObject(QStringLiteral("t_model_choice")), 1);
    model.refresh();
    EXPECT_EQ(model.columnCount(), 5);
}

} // namespace
