/*
 * Provides one grid definition shared by the grid tests, as JSON, along with helpers that parse it
 * and read the ids of the Primary rows. The definition has sixteen columns of varied types (only
 * id and name updatable, id the key), computed fields, header objects and five rows that hold
 * nulls and empty texts in different columns. Tests build a grid from fixtureDefinition and
 * compare row order through primaryIds.
 */
#pragma once
// A small grid with nulls in every column type, shared by the grid tests.

#include "platform/grid/DataGrid.h"

#include <gtest/gtest.h>

namespace grid::test {

// Each row lists its values in the order of the sixteen column objects; the computes, text, button
// and line take no row values. The column named "column" is a keyword in UpdateSql's list.
inline const char* kFixtureJson = R"json({
  "name": "t_fixture",
  "table": { "retrieve": "SELECT * FROM t WHERE id > ?", "arguments": [ {"name": "a_id", "type": "number"} ],
             "update": "t" },
  "datawindow": { "header.height": 20 },
  "objects": [
    { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
    { "type": "column", "name": "name", "coltype": "char(30)", "update": true,
      "properties": { "tag": "Name", "edit.required": "yes" } },
    { "type": "column", "name": "alias", "coltype": "char(30)" },
    { "type": "column", "name": "qty", "coltype": "decimal(2)", "initial": "1",
      "properties": { "format": "#,##0.00", "protect": "qty > 10" } },
    { "type": "column", "name": "shipped", "coltype": "date", "properties": { "format": "[ShortDate]" } },
    { "type": "column", "name": "due", "coltype": "datetime" },
    { "type": "column", "name": "batch", "coltype": "char(10)" },
    { "type": "column", "name": "at", "coltype": "time" },
    { "type": "column", "name": "section_name", "coltype": "char(40)" },
    { "type": "column", "name": "key_name", "coltype": "char(40)" },
    { "type": "column", "name": "source", "coltype": "char(20)" },
    { "type": "column", "name": "status", "coltype": "char(1)" },
    { "type": "column", "name": "column", "coltype": "char(20)" },
    { "type": "column", "name": "data", "coltype": "number" },
    { "type": "column", "name": "display", "coltype": "char(20)" },
    { "type": "column", "name": "ratio", "coltype": "real" },
    { "type": "compute", "name": "c_double", "expression": "qty * 2", "properties": { "tag": "Twice" } },
    { "type": "compute", "name": "c_label", "expression": "string(shipped,'dd/mm/yyyy')" },
    { "type": "text", "name": "name_t", "band": "header", "properties": { "text": "Name" } },
    { "type": "button", "name": "cb_end", "band": "header", "properties": { "text": "End", "width": 100 } },
    { "type": "line", "name": "bar", "properties": { "x": 5 } }
  ],
  "rows": [
    [1, "Smith", "SMI", "7.50", "2024-01-20", "2024-01-15 09:00:00", "B17", "09:05", "[System]", "", "orig ini", "A", "name", 5, "Apple", "0.5"],
    [2, "smithers", "ITH", "3", "2024-01-10", "2024-01-15 11:00:00", null, "10:30", "[System]", "Path", "user", "I", "qty", -1, "Banana", null],
    [3, null, "[x", "12", "2024-02-01", null, "C2", null, "[Other]", "path", "orig ini", "A", null, null, "Cherry", "2"],
    [4, "O'Brien", "O'B", null, null, "2024-01-16 00:00:00", "7", "22:30", "[other]", null, null, null, "value", 20, "apple", "-1"],
    [5, "Jones~", "", "5", "2024-01-15", "2024-01-15 10:30:00", "x7", "09:05", "[SYSTEM]", "PATH", "orig ini", "A", "name", 501, "Date", "0"]
  ]
})json";

inline std::shared_ptr<const Definition> fixtureDefinition()
{
    QString error;
    // A parse failure is reported with its error text, and the result is returned either way.
    auto def = Definition::parse(QByteArray(kFixtureJson), &error);
    EXPECT_TRUE(def) << error.toStdString();
    return def;
}

// The ids of the Primary rows, in order.
inline std::vector<qint64> primaryIds(const DataGrid& g)
{
    std::vector<qint64> ids;
    // Rows are counted from 1 through RowCount, and each id is read through getItem by column
    // name.
    for (int r = 1; r <= g.RowCount(); ++r)
        ids.push_back(g.getItem(r, u"id").intValue());
    return ids;
}

} // namespace grid::test
