#pragma once
// A small sheet of items on the test database (SQLite, or PostgreSQL while the throwaway cluster
// runs), as a window made from the framework saves it: its grid over the table t_save_items, the
// name of its rows ("Item 2" and the item's name), and its save through the grid's save step. The
// table holds three items; the bin an item names is checked at the COMMIT.

#include "ancestor/GridSave.h"
#include "ancestor/w_sheet_anc.h"
#include "util/globals.h"

#include "platform/grid/Definition.h"

#include <gtest/gtest.h>

#include <optional>

class w_items : public w_sheet_anc {
public:
    std::optional<GridSave::Outcome> outcome; // of the last save step

    void open() override
    {
        w_sheet_anc::open();
        is_section = QStringLiteral("Items");
        dw_anc->setDataObject(QStringLiteral("t_save_items"));
        dw_anc->engine().SetTransObject(&sqlca);
        dw_anc->gridSave().setRowName([](const grid::DataGrid& g, int row, grid::Buffer buffer) {
            return GridSave::RowName { QStringLiteral("Item %1").arg(
                                           g.getItem(row, u"itemkey", buffer, true).intValue()),
                g.GetItemString(row, u"name", buffer, true).value_or(QString()) };
        });
        EXPECT_EQ(dw_anc->engine().Retrieve(), 3);
        wf_show_row_count();
    }
    qint32 ue_save() override
    {
        outcome.reset();
        if (w_sheet_anc::ue_save() != 1)
            return ii_rc;
        outcome = dw_anc->gridSave().save(is_title);
        return ii_rc = GridSave::stored(*outcome) ? 1 : 0;
    }

    // The grid's definition and the table with its three items, on sqlca (committed).
    static void createTable()
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_save_items")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "t_save_items",
              "table": { "retrieve": "SELECT itemkey, name, qty, binkey FROM t_save_items ORDER BY itemkey",
                         "update": "t_save_items" },
              "objects": [
                { "type": "column", "name": "itemkey", "coltype": "long", "key": true,
                  "properties": { "protect": "1" } },
                { "type": "column", "name": "name", "coltype": "char(10)", "update": true,
                  "properties": { "tag": "Name" } },
                { "type": "column", "name": "qty", "coltype": "long", "update": true,
                  "properties": { "tag": "Quantity" } },
                { "type": "column", "name": "binkey", "coltype": "long", "update": true,
                  "properties": { "tag": "Bin" } }
              ] })json"));
        ASSERT_TRUE(sqlca.runScript(QStringLiteral(
            "CREATE TABLE t_save_bins (binkey INTEGER PRIMARY KEY);"
            "INSERT INTO t_save_bins VALUES (1);"
            "CREATE TABLE t_save_items (itemkey INTEGER PRIMARY KEY, name VARCHAR(10) NOT NULL,"
            " qty INTEGER CONSTRAINT t_save_items_qty_check CHECK (qty >= 0),"
            " binkey INTEGER REFERENCES t_save_bins (binkey) DEFERRABLE INITIALLY DEFERRED);"
            "INSERT INTO t_save_items VALUES (1, 'Gauze', 5, 1);"
            "INSERT INTO t_save_items VALUES (2, 'Bolts', 3, 1);"
            "INSERT INTO t_save_items VALUES (3, 'Tape', 0, 1)")))
            << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
    }
};
