/*
 * Shared test setup for the criteria dialogs. The fixture builds a fresh caller window and
 * supplies grid for each test, on top of the temporary registry. openDialog opens a dialog over
 * that grid with a script standing in for the user. column and ids read the grid back afterwards,
 * so tests can check what the dialog did.
 */
#pragma once
// What the dialog tests share: a caller window holding a supplies grid (tagged detail columns of
// every type, an untagged one and a header text), a temporary registry, and opening a dialog the
// way the applications do, with a script playing the user.

#include "ancestor/u_dw.h"
#include "util/globals.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/core/ShortDateFormat.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>
#include <functional>

// A gtest print hook, so failing comparisons show QStrings as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void addCriteriaTestDefinition()
{
    // The definition registry outlives each test, so the definition is only added on the first
    // call.
    if (grid::DefinitionRegistry::find(QStringLiteral("d_criteria_supplies")))
        return;
    // The rows include null items, a "~" in a name, and an alias that equals its name; the last
    // row is mostly null.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_criteria_supplies",
      "table": { "sort": "id A" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "properties": { "tag": "Key" } },
        { "type": "column", "name": "name", "coltype": "char(30)", "properties": { "tag": "Name" } },
        { "type": "column", "name": "alias", "coltype": "char(30)", "properties": { "tag": "Alias" } },
        { "type": "column", "name": "batch", "coltype": "char(10)", "properties": { "tag": "Batch", "visible": "0" } },
        { "type": "column", "name": "qty", "coltype": "number", "properties": { "tag": "Quantity" } },
        { "type": "column", "name": "cost", "coltype": "decimal(2)", "properties": { "tag": "Unit cost" } },
        { "type": "column", "name": "shipped", "coltype": "date", "properties": { "tag": "Shipped" } },
        { "type": "column", "name": "due", "coltype": "datetime", "properties": { "tag": "Due" } },
        { "type": "column", "name": "shift", "coltype": "time", "properties": { "tag": "Shift" } },
        { "type": "column", "name": "note", "coltype": "char(20)" },
        { "type": "text", "name": "name_t", "band": "header", "properties": { "text": "Name", "tag": "Heading" } }
      ],
      "rows": [
        [1, "Gauze", "pad", "B7", 120, "1.50", "2024-01-15", "2024-01-15 10:30:00", "08:00:00", null],
        [2, "Saline", "Saline", "C1", 5, "2.25", "2024-02-01", "2024-01-15 09:00:00", "14:00:00", null],
        [3, "Syringe~", "syr", "A7", 310, "0.40", "2023-12-24", "2024-03-01 00:00:00", "22:15:00", null],
        [4, "smock", null, null, 9, "12.00", null, null, null, null]
      ] })json"));
}

class CriteriaDialogTest : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        // Global settings are reset in every SetUp so values left by an earlier test do not carry
        // over; the date format is fixed to mm/dd/yyyy so date texts compare the same on every
        // machine.
        g_sql_errors_off = true;
        g_app_type = std::nullopt;
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
        addCriteriaTestDefinition();
        window = new rt::Window;
        window->setGeometry(40, 40, 600, 300);
        grid = new u_dw(window, QStringLiteral("dw_supplies"));
        grid->setDataObject(QStringLiteral("d_criteria_supplies"));
        grid->setGeometry(0, 0, 600, 300);
        grid->uf_set_selection_mode(QStringLiteral("s"), QStringLiteral("Supplies"),
            QStringLiteral("w_supplies"), QStringLiteral("supply items"));
        grid->uf_set_filter_helper(true);
        grid->uf_set_sort_helper(true, QStringLiteral("id"));
        grid->is_filter_mode = QStringLiteral("normal");
        grid->is_sort_mode = QStringLiteral("normal");
        // The caller window is opened before any dialog, so dialogs have an open parent to be
        // opened over.
        rt::OpenModeless(window);
    }
    void TearDown() override
    {
        // Deleting the window happens before the registry is torn down.
        delete window;
        TempRegistryTest::TearDown();
    }

    // Opens the dialog with the grid; the actions play the user once it is up. The answer.
    QString openDialog(
        rt::Window* dialog, QObject* parm, std::initializer_list<rt::ScriptedResponseWindows::Action> actions)
    {
        rt::ScriptedResponseWindows script(actions);
        // StringParm is set to "unset" first, so a dialog that closes without writing an answer
        // can be told apart from one that answers "".
        rt::Message().StringParm = QStringLiteral("unset");
        rt::OpenWithParm(dialog, parm, window);
        return rt::Message().StringParm;
    }

    QStringList column(const char* name) const
    {
        QStringList values;
        // Rows are 1-based; a null item reads as "<null>".
        for (int r = 1; r <= grid->engine().RowCount(); ++r)
            values << grid->engine()
                          .GetItemString(r, QString::fromLatin1(name))
                          .value_or(QStringLiteral("<null>"));
        return values;
    }

    QString ids() const
    {
        QStringList values;
        for (int r = 1; r <= grid->engine().RowCount(); ++r)
            values << QString::number(grid->engine().GetItemNumber(r, u"id").value_or(0));
        return values.join(u',');
    }

    rt::Window* window = nullptr;
    // Held as a QPointer so that a grid destroyed with its window reads as null instead of
    // dangling.
    QPointer<u_dw> grid;
};
