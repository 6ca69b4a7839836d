// Definitions: loading by name from the built-in set, the parser's refusals, inline rows.
#include "platform/core/DateFunctions.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/grid/tests/DefinitionChecks.h"
#include "platform/grid/tests/GridFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace grid;

namespace {

TEST(DefinitionTest, EveryBuiltInDefinitionLoadsByName)
{
    // Each resource file name minus its five-character ".json" suffix becomes a definition name,
    // so "dtb_errorlog.json" yields "dtb_errorlog".
    QStringList names;
    for (const QString& file :
        QDir(QStringLiteral(":/grid/definitions")).entryList({ QStringLiteral("*.json") }))
        names << file.chopped(5);
    grid::test::expectEveryDefinitionLoads(names);
}

TEST(DefinitionTest, BuiltInDefinitionsAnswerDescribe)
{
    // Each entry names a built-in definition, a space-separated Describe request and the answers
    // expected, one line per property in request order; the test below shows Describe answering a
    // request the same way.
    grid::test::expectDescribed({
        { "dtb_x_ini_file", "section_name.coltype key_name.coltype value.coltype source.coltype",
            QStringLiteral("char(0)\nchar(0)\nchar(0)\nchar(20)"), 0 },
        { "dtb_errorlog", "errorlogkey.coltype errordate.coltype datawindow.table.updatetable",
            QStringLiteral("number\ndatetime\nerrorlog"), 0 },
        { "dtb_error_sql", "sqlcode.coltype dbms.coltype", QStringLiteral("number\nchar(0)"), 0 },
        { "dtb_swsaction", "actiondate.coltype appversion.coltype", QStringLiteral("datetime\nchar(40)"), 0 },
        { "dtb_x_scanner_registrations", "s_window_msg_title.coltype i_sheet_anc_index.coltype",
            QStringLiteral("char(0)\nnumber"), 0 },
    });
}

TEST(DefinitionTest, AssigningADataObjectEmptiesTheBuffers)
{
    DataGrid g;
    // setDefinition answers 1 on success, and the fixture's inline rows land in the primary buffer
    // at once.
    ASSERT_EQ(g.setDefinition(grid::test::fixtureDefinition()), 1);
    ASSERT_EQ(g.RowCount(), 5); // inline rows
    // Putting a row in the deleted buffer makes the next check prove that setDataObject empties
    // every buffer, not only the primary one.
    g.DeleteRow(1);
    ASSERT_EQ(g.setDataObject(QStringLiteral("dtb_x_ini_file")), 1);
    EXPECT_EQ(g.RowCount() + g.FilteredCount() + g.DeletedCount(), 0);
    // The loaded definition's columns replace the fixture's, so this property comes from
    // "dtb_x_ini_file".
    EXPECT_EQ(g.Describe(QStringLiteral("source.coltype")), QStringLiteral("char(20)"));
    // An unknown name answers -1 and leaves the grid with no columns at all, not the previous
    // definition's.
    EXPECT_EQ(g.setDataObject(QStringLiteral("no_such_object")), -1);
    EXPECT_EQ(g.columnCount(), 0);
    // A name carrying a path part is refused with -1 even though the name it points at exists.
    EXPECT_EQ(g.setDataObject(QStringLiteral("../dtb_x_ini_file")), -1);
}

TEST(DefinitionTest, FixtureHoldsWhatItDeclares)
{
    const auto def = grid::test::fixtureDefinition();
    ASSERT_TRUE(def);
    // The single "?" placeholder matches the one argument checked below.
    EXPECT_EQ(def->retrieveSql, QStringLiteral("SELECT * FROM t WHERE id > ?"));
    ASSERT_EQ(def->arguments.size(), 1u);
    EXPECT_EQ(def->arguments[0].type.kind, ColKind::Number);
    EXPECT_EQ(def->updateTable, QStringLiteral("t"));
    EXPECT_TRUE(def->columns[0].key);
    EXPECT_EQ(def->columns.size(), 16u);
    EXPECT_EQ(def->computes.size(), 2u);
    EXPECT_EQ(def->rows.size(), 5u);
    // Definition rows are indexed from zero by row and then column, unlike the grid's getItem,
    // whose row numbers start at 1.
    EXPECT_EQ(def->rows[0][3].decimalValue(), *rt::Decimal::parse(u"7.5"));
    EXPECT_EQ(def->rows[1][5].dateTimeValue(), rt::DateTime(QDate(2024, 1, 15), QTime(11, 0)));
}

TEST(DefinitionTest, InitialSortAndFilterApply)
{
    const QByteArray json = R"({"name": "t_sorted", "table": {"sort": "n D", "filter": "n > 1"},
        "objects": [{"type": "column", "name": "n", "coltype": "number"}], "rows": [[1], [3], [2]]})";
    DataGrid g;
    ASSERT_EQ(g.setDefinition(Definition::parse(json)), 1);
    // The filter drops 1 and moves it to the filtered buffer; the descending sort on n then orders
    // the rest as 3 then 2, so row 1 holds 3 and row 2 holds 2.
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.getItem(1, u"n").intValue(), 3);
    EXPECT_EQ(g.getItem(2, u"n").intValue(), 2);
    EXPECT_EQ(g.FilteredCount(), 1);
    EXPECT_EQ(g.Describe(QStringLiteral("datawindow.table.sort datawindow.table.filter")),
        QStringLiteral("n D\nn > 1"));
}

// How a save finds a row: the key and the updatable columns as read unless the definition asks
// for the key alone; Describe answers the run time's numbers for the two.
TEST(DefinitionTest, UpdateWhereChoosesHowASaveFindsItsRow)
{
    const struct {
        const char* table;
        UpdateWhere choice;
        const char* described;
    } cases[] = {
        { R"({"update": "t"})", UpdateWhere::KeyAndUpdatable, "1" },
        { R"({"update": "t", "updatewhere": "key and updatable"})", UpdateWhere::KeyAndUpdatable, "1" },
        { R"({"update": "t", "updatewhere": "Key"})", UpdateWhere::Key, "0" },
    };
    for (const auto& c : cases) {
        // Failures are labelled with the table fragment under test, since all cases share one
        // loop.
        SCOPED_TRACE(c.table);
        // The fragment is spliced in as the "table" object of a definition with one key column, so
        // only the update choice varies between cases.
        const QByteArray json = QByteArray(R"({"name": "t_where", "table": )") + c.table
            + R"(, "objects": [{"type": "column", "name": "n", "coltype": "number", "key": true}]})";
        const auto def = Definition::parse(json);
        ASSERT_TRUE(def);
        // With no "updatewhere" the parser chooses KeyAndUpdatable, and "Key" is accepted with a
        // leading capital.
        EXPECT_EQ(def->updateWhere, c.choice);
        DataGrid g;
        ASSERT_EQ(g.setDefinition(def), 1);
        EXPECT_EQ(g.Describe(QStringLiteral("datawindow.table.updatewhere")), QLatin1String(c.described));
    }
}

TEST(DefinitionTest, MalformedDefinitionsAreRefused)
{
    const char* bad[] = {
        "",
        "[]",
        "{\"name\": \"\"}",
        "{\"name\": \"a b\"}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\"}]}", // no coltype
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\", \"coltype\": \"blob\"}]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"widget\", \"name\": \"c\"}]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"text\", \"name\": \"c\"}, {\"type\": \"text\", "
        "\"name\": \"C\"}]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"text\", \"name\": \"c\", \"band\": \"middle\"}]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\", \"coltype\": \"number\"}], "
        "\"rows\": [[1, 2]]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\", \"coltype\": \"date\"}], "
        "\"rows\": [[\"soon\"]]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\", \"coltype\": "
        "\"decimal(2)\"}], \"rows\": [[1.5]]}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"column\", \"name\": \"c\", \"coltype\": \"number\", "
        "\"edit\": {\"style\": \"spin\"}}]}",
        "{\"name\": \"x\", \"table\": {\"arguments\": [{\"name\": \"a\", \"type\": \"nothing\"}]}}",
        "{\"name\": \"x\", \"objects\": [{\"type\": \"text\", \"name\": \"c\", \"properties\": {\"text\": "
        "[1]}}]}",
        "{\"name\": \"x\", \"table\": {\"update\": \"t\", \"updatewhere\": \"key and modified\"}}",
    };
    // Every entry must fail, and each failure must also fill the error text.
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(Definition::parse(QByteArray(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // The padding alone is kMaxBytes long, so with its wrapper the text is over the limit even
    // though spaces inside the array are valid JSON; refusal comes from size alone.
    QByteArray huge = "{\"name\": \"x\", \"rows\": [";
    huge += QByteArray(Definition::kMaxBytes, ' ');
    huge += "]}";
    // No error pointer is passed here, so parse must also accept a call without one.
    EXPECT_FALSE(Definition::parse(huge));
}

TEST(DefinitionTest, ComputedFieldsThatDoNotCompileLeaveTheGridUsable)
{
    // "c_bad" ends in an operator with no operand and "c_cycle" refers to itself, giving one
    // syntax failure and one cycle.
    const QByteArray json = R"({"name": "t_badcompute", "objects": [
        {"type": "column", "name": "n", "coltype": "number"},
        {"type": "compute", "name": "c_bad", "expression": "n +"},
        {"type": "compute", "name": "c_cycle", "expression": "c_cycle + 1"}], "rows": [[1]]})";
    DataGrid g;
    // Neither broken compute stops the definition from being applied.
    ASSERT_EQ(g.setDefinition(Definition::parse(json)), 1);
    EXPECT_TRUE(g.getItem(1, u"c_bad").isNull());
    // Both broken computes describe their type as "?".
    EXPECT_EQ(g.Describe(QStringLiteral("c_bad.coltype c_cycle.coltype")), QStringLiteral("?\n?"));
    // A search over a broken compute answers a negative number, while a search over the plain
    // column still finds row 1 when searching from row 1 to row 1.
    EXPECT_LT(g.Find(QStringLiteral("c_bad = 1"), 1, 1), 0);
    EXPECT_EQ(g.Find(QStringLiteral("n = 1"), 1, 1), 1);
}

} // namespace
