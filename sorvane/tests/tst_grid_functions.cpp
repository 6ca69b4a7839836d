// The grid functions of the applications: listing a grid's objects, putting the current row
// back, protecting every object, and reading the sort clause.
#include "sorvane/f_dwgetobjects.h"
#include "sorvane/f_enabledw.h"
#include "sorvane/f_get_dw_sort.h"
#include "sorvane/f_resetdw.h"

#include "platform/core/Value.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/GridView.h"

#include <gtest/gtest.h>

// Prints a QString in quotes so that a failed comparison shows readable text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Registers the definition only once, so every later SetUp finds it and returns early, and all
// tests share the same definition.
void addDefinitions()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("d_fn_items")))
        return;
    // The definition has three header texts, only two of them tagged. Its detail band holds the
    // column qty (hidden with visible "0"), the compute total, and four untagged columns of the
    // date, datetime, time and real types. The second row leaves those four columns null.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_fn_items",
      "objects": [
        { "type": "text", "name": "item_t", "band": "header", "properties": { "text": "Item", "tag": "Head" } },
        { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Qty", "tag": "Head" } },
        { "type": "text", "name": "cost_t", "band": "header", "properties": { "text": "Cost" } },
        { "type": "column", "name": "item", "coltype": "char(40)", "properties": { "tag": "Item" } },
        { "type": "column", "name": "qty", "coltype": "number", "properties": { "tag": "Quantity", "visible": "0" } },
        { "type": "column", "name": "cost", "coltype": "decimal(2)", "properties": { "tag": "Unit cost" } },
        { "type": "compute", "name": "total", "expression": "qty * cost", "properties": { "tag": "Total" } },
        { "type": "column", "name": "due", "coltype": "date" },
        { "type": "column", "name": "stamp", "coltype": "datetime" },
        { "type": "column", "name": "shift", "coltype": "time" },
        { "type": "column", "name": "price", "coltype": "real" }
      ],
      "rows": [
        ["Gauze", 10, "1.50", "2024-01-15", "2024-01-15 10:30:00", "08:00:00", 2.5],
        ["Saline", 5, "2.25", null, null, null, null]
      ] })json"));
}

class GridFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        addDefinitions();
        // The view answers 1 when the definition attaches. Stopping here keeps the later tests
        // from running against an empty view, and each test starts from the two stored rows.
        ASSERT_EQ(view.setDataObject(QStringLiteral("d_fn_items")), 1);
    }
    gridview::GridView view;
    // The engine under the view is what f_dwchild_getobjects and the item getters and setters act
    // on, while the f_ functions take the view itself.
    grid::DataGrid& g() { return view.engine(); }
};

} // namespace

TEST_F(GridFunctions, ListsObjectsByTypeBandVisibilityAndTag)
{
    struct Case {
        const char* type;
        const char* band;
        const char* visibility;
        const char* mode;
        QStringList names;
        QStringList tags;
    };
    // In tag mode the untagged objects drop out, which is why the detail band counts 4 and not 8,
    // and cost_t is missing from the header. The visibility filter "visible" removes the hidden
    // qty. The type "column" removes the compute total. The band names compare with their case, so
    // "Detail" matches nothing.
    const Case cases[] = {
        { "*", "detail", "all", "tag", { "item", "qty", "cost", "total" },
            { "Item", "Quantity", "Unit cost", "Total" } },
        { "*", "detail", "visible", "tag", { "item", "cost", "total" }, { "Item", "Unit cost", "Total" } },
        { "column", "detail", "all", "tag", { "item", "qty", "cost" }, { "Item", "Quantity", "Unit cost" } },
        { "*", "header", "all", "tag", { "item_t", "qty_t" }, { "Head", "Head" } },
        { "*", "header", "all", "name", { "item_t", "qty_t", "cost_t" }, { "item_t", "qty_t", "cost_t" } },
        { "*", "Detail", "all", "tag", {}, {} },
    };
    for (const Case& c : cases) {
        QStringList names;
        QStringList tags;
        const qint32 n = f_dwgetobjects(view, names, tags, QString::fromLatin1(c.type),
            QString::fromLatin1(c.band), QString::fromLatin1(c.visibility), QString::fromLatin1(c.mode));
        // The band, visibility and mode are streamed with the failure so that the failing case can
        // be identified.
        EXPECT_EQ(n, c.names.size()) << c.band << c.visibility << c.mode;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(tags, c.tags);
    }
    // Null filters let everything through.
    QStringList names;
    QStringList tags;
    // The answer of 11 covers every object in both bands, including the hidden and untagged ones.
    EXPECT_EQ(
        f_dwchild_getobjects(g(), names, tags, std::nullopt, std::nullopt, std::nullopt, std::nullopt), 11);
}

// Elements above the count keep what an earlier call left: the find dialog adds its own entries
// behind them.
TEST_F(GridFunctions, ListingOverwritesOnlyItsOwnEntries)
{
    // Five prefilled entries; the header listing returns only 2.
    QStringList names { "a", "b", "c", "d", "e" };
    QStringList tags { "A", "B", "C", "D", "E" };
    const qint32 n = f_dwchild_getobjects(g(), names, tags, QStringLiteral("*"), QStringLiteral("header"),
        QStringLiteral("all"), QStringLiteral("tag"));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(names, (QStringList { "item_t", "qty_t", "c", "d", "e" }));
    EXPECT_EQ(tags, (QStringList { "Head", "Head", "C", "D", "E" }));
}

TEST_F(GridFunctions, ResetPutsBackEveryEditedColumnOfTheCurrentRow)
{
    // No row is current yet, so the reset answers 0.
    EXPECT_EQ(f_resetdw(view), 0) << "no current row";
    g().SetItem(1, u"item", rt::Value::fromString(QStringLiteral("Changed")));
    g().SetItem(1, u"qty", rt::Value::fromLongLong(99));
    // Setting the date column to null still counts as an edit that the reset must undo.
    g().SetItem(1, u"due", rt::Value::null(rt::ValueType::Date));
    g().SetItem(1, u"shift", rt::Value::fromString(QStringLiteral("17:45:00")));
    g().SetItem(1, u"price", rt::Value::fromDouble(9.75));
    // Row 2 is edited as well, to show that the reset touches only the current row.
    g().SetItem(2, u"item", rt::Value::fromString(QStringLiteral("Other row")));
    view.SetRow(1);
    // The status of column 0 serves as the row's status here; the edits have made it DataModified.
    ASSERT_EQ(g().GetItemStatus(1, 0), grid::Status::DataModified);

    EXPECT_EQ(f_resetdw(view), 1);
    EXPECT_EQ(g().GetItemString(1, u"item"), QStringLiteral("Gauze"));
    EXPECT_EQ(g().GetItemNumber(1, u"qty"), 10.0);
    // The null date comes back as the row's stored value.
    EXPECT_EQ(g().GetItemDate(1, u"due"), QDate(2024, 1, 15));
    // Every kind of column goes back, the time and real columns too: the row is then marked
    // unmodified, so an edit left in place would show but never be saved.
    EXPECT_EQ(g().GetItemTime(1, u"shift"), QTime(8, 0));
    EXPECT_EQ(g().GetItemNumber(1, u"price"), 2.5);
    for (const char* column : { "item", "qty", "due", "shift", "price" })
        EXPECT_EQ(
            g().GetItemStatus(1, g().columnNumber(QString::fromLatin1(column))), grid::Status::NotModified)
            << column;
    EXPECT_EQ(g().GetItemStatus(1, 0), grid::Status::NotModified);
    // Row 2 keeps both its edit and its DataModified status.
    EXPECT_EQ(g().GetItemString(2, u"item"), QStringLiteral("Other row"));
    EXPECT_EQ(g().GetItemStatus(2, 0), grid::Status::DataModified);
}

TEST_F(GridFunctions, ResetLeavesAnUneditedRowAlone)
{
    // Row 2 has never been edited, so the reset still answers 1 but marks nothing: ModifiedCount
    // stays 0.
    view.SetRow(2);
    EXPECT_EQ(f_resetdw(view), 1);
    EXPECT_EQ(g().GetItemStatus(2, 0), grid::Status::NotModified);
    EXPECT_EQ(g().ModifiedCount(), 0);
}

TEST_F(GridFunctions, ProtectsEveryObjectButTheExcluded)
{
    // The first argument is 0, the list "item_t, qty" uses a comma and a space, the colour is 255
    // and the switch is 1. Every object gets protect 1 and colour 255 except the two listed: qty
    // is not protected and item_t keeps its colour.
    EXPECT_EQ(f_enabledw(view, 0, QStringLiteral("item_t, qty"), 255, 1), 1);
    EXPECT_EQ(view.Describe(QStringLiteral("item.protect")), QStringLiteral("1"));
    EXPECT_EQ(view.Describe(QStringLiteral("item.background.color")), QStringLiteral("255"));
    EXPECT_EQ(view.Describe(QStringLiteral("cost.protect")), QStringLiteral("1"));
    EXPECT_NE(view.Describe(QStringLiteral("qty.protect")), QStringLiteral("1"));
    EXPECT_NE(view.Describe(QStringLiteral("item_t.background.color")), QStringLiteral("255"));

    // Released, colour 0 with protection: only the protection changes.
    EXPECT_EQ(f_enabledw(view, 1, std::nullopt, 0, std::nullopt), 1);
    EXPECT_EQ(view.Describe(QStringLiteral("item.protect")), QStringLiteral("0"));
    EXPECT_EQ(view.Describe(QStringLiteral("item.background.color")), QStringLiteral("255"));
    // Protection switch off: only the colour, also 0; names compare with their case.
    EXPECT_EQ(f_enabledw(view, std::nullopt, QStringLiteral("Item"), 0, 0), 1);
    EXPECT_EQ(view.Describe(QStringLiteral("item.protect")), QStringLiteral("0"));
    EXPECT_EQ(view.Describe(QStringLiteral("item.background.color")), QStringLiteral("0"));
}

TEST(GridSortText, CutsTheClausesLastCharacter)
{
    struct Case {
        const char* syntax;
        const char* sort;
    };
    // A match needs a space before a lowercase sort=" and a closing quote. The case "item A"
    // becomes "item " because the last character is cut whatever it is. A clause of a single
    // character comes back empty. When sort appears twice, the first clause wins.
    const Case cases[] = {
        { "table(x sort=\"item A due D \" filter=\"\")", "item A due D" },
        { "table( sort=\"item A\")", "item " },
        { "table(x sort=\"a\")", "" },
        { "table(x sort=\"\")", "" },
        { "table(x sort=\"open", "" },
        { "table(xsort=\"item A \")", "" },
        { "table(x SORT=\"item A \")", "" },
        { "a sort=\"first \" b sort=\"second \"", "first" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortClauseOf(QString::fromLatin1(c.syntax)), QString::fromLatin1(c.sort)) << c.syntax;
}

TEST_F(GridFunctions, SortTextOfAGrid)
{
    // With no sort set, the answer is a null QString.
    EXPECT_EQ(f_get_dw_sort(view), QString());
    ASSERT_EQ(g().SetSort(QStringLiteral("qty D, item A")), 1);
    // The answer drops the comma between the sort keys.
    EXPECT_EQ(f_get_dw_sort(view), QStringLiteral("qty D item A"));
}
