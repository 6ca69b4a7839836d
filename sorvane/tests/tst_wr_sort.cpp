// The sort dialog driven as the user and the sheet drive it, over a real grid: set-up, checks,
// applying, recording and saving the sort, the default sort, the presaved replay, row editing
// and reset.
#include "sorvane/wr_sort.h"

#include "CriteriaTestGrid.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_sle.h"
#include "ancestor/u_sort.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/Value.h"
#include "platform/grid/tests/DefinitionChecks.h"
#include "platform/object/Events.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::pair<const char*, const char*>>;

// Deletes row 1 until the criteria grid is empty, then appends one row per pair (InsertRow(0) adds
// at the end). A null pointer leaves that item as the new row starts it. The expected rows show
// that order then comes up as "a".
void enter(wr_sort* d, const Rows& rows)
{
    grid::DataGrid& g = d->dw_anc->engine();
    while (g.RowCount() > 0)
        g.DeleteRow(1);
    for (const auto& [column, order] : rows) {
        const int r = g.InsertRow(0);
        if (column)
            g.SetItem(r, u"column", rt::Value::fromString(QString::fromUtf8(column)));
        if (order)
            g.SetItem(r, u"order", rt::Value::fromString(QString::fromUtf8(order)));
    }
}

// Renders the rows as column|order joined by '/', with "-" for a null item, so a row with no field
// reads "-|a".
QString criteriaRows(const wr_sort* d)
{
    QStringList out;
    const grid::DataGrid& g = d->dw_anc->engine();
    for (int r = 1; r <= g.RowCount(); ++r)
        out << g.GetItemString(r, u"column").value_or(QStringLiteral("-")) + u'|'
                + g.GetItemString(r, u"order").value_or(QStringLiteral("-"));
    return out.join(u'/');
}

void press(u_cb* button)
{
    rt::trigger_event(button, "clicked");
}

class SortDialog : public CriteriaDialogTest {
protected:
    // The sort is stored under w_supplies as column and direction pairs joined by ";;", for
    // example "alias;;d;;qty;;a". save writes the same setting.
    QString saved() const
    {
        QString text;
        qint16 number = 0;
        f_get_registry_setting(
            QStringLiteral("w_supplies"), QStringLiteral("sort"), QStringLiteral("string"), text, number);
        return text;
    }
    void save(const QString& text) const
    {
        f_set_registry_setting(
            QStringLiteral("w_supplies"), QStringLiteral("sort"), QStringLiteral("string"), text, 0);
    }
    // The tests expect "1" from this after a sort is applied and "0" when none is.
    QString openSort(std::initializer_list<rt::ScriptedResponseWindows::Action> actions)
    {
        return openDialog(new wr_sort, grid, actions);
    }
    // Shows the grid's sort helper lists as "columns/directions", for example "alias,qty/d,a". A
    // helper that nothing has changed shows "id/a".
    QString helperLists() const
    {
        return grid->iuo_sort->is_column.join(u',') + u'/' + grid->iuo_sort->is_direction.join(u',');
    }
};

} // namespace

// The criteria grid's definition: headings over the column and its order.
TEST(SortDefinition, HoldsWhatTheDialogReads)
{
    // The criteria definition lists the two headings first, then the column and order fields,
    // separated by tabs.
    grid::test::expectDescribed({
        { "dtb_criteria_sort", "datawindow.objects", QStringLiteral("column_t\torder_t\tcolumn\torder"), 0 },
    });
}

TEST_F(SortDialog, OpensOverTheGridsCurrentSort)
{
    // Application type 11 is the case expected to give help context 270.
    g_app_type = 11;
    QStringList seen;
    const QString answer = openSort({ [&](rt::Window* w) {
        auto* d = static_cast<wr_sort*>(w);
        const grid::DataGrid& g = d->dw_anc->engine();
        // The column field's code table is read to show its size (9) and its first entry
        // ("Key\tid"), along with the row and column that hold the cursor.
        seen << d->Title() << QString::number(d->il_help_context.value_or(0)) << d->cbx_save->is_microhelp
             << d->cb_reset->is_microhelp << criteriaRows(d)
             << QString::number(g.codeTable(g.columnNumber(u"column")).size())
             << g.codeTable(g.columnNumber(u"column")).value(0)
             << QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
    } });
    EXPECT_EQ(answer, QStringLiteral("0"));
    // The criteria open with the current sort, id ascending, and the cursor on row 1 in column.
    EXPECT_EQ(seen,
        (QStringList { "w_supplies - Sort", "270", "Save the sort for w_supplies", "Reset the sort criteria",
            "id|a", "9", "Key\tid", "1column" }));
}

TEST_F(SortDialog, AppliesRecordsAndSavesTheSort)
{
    rt::ScriptedMessageBoxes boxes { 1 };
    QString rowsAfter;
    const QString answer = openSort({ [&](rt::Window* w) {
        auto* d = static_cast<wr_sort*>(w);
        // qty is left without an order, and after OK its row reads "a", as rowsAfter shows.
        enter(d, { { "alias", "d" }, { "qty", nullptr } });
        d->cbx_save->SetChecked(true);
        press(d->cb_ok);
        rowsAfter = criteriaRows(d);
    } });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_EQ(rowsAfter, QStringLiteral("alias|d/qty|a"));
    EXPECT_EQ(column("name"), (QStringList { "Syringe~", "Gauze", "Saline", "smock" }));
    EXPECT_EQ(helperLists(), QStringLiteral("alias,qty/d,a"));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text,
        QStringLiteral("Do you want to save this sort expression for the w_supplies window?"));
    // The saved text keeps the entered order: alias descending, then qty ascending.
    EXPECT_EQ(saved(), QStringLiteral("alias;;d;;qty;;a"));
    // Redraw is turned on again after the sort is applied.
    EXPECT_TRUE(grid->updatesEnabled());

    // Opened again over the saved rows, the note shows.
    bool noteShown = false;
    // When the saved rows match, the second opening shows the sle_saved note.
    openSort({ [&](rt::Window* w) { noteShown = static_cast<wr_sort*>(w)->sle_saved->isVisible(); } });
    EXPECT_TRUE(noteShown);
}

// Rows equal to the grid's default sort offer to drop a saved sort, and ask nothing when none is
// saved; Reset brings the default rows back.
TEST_F(SortDialog, DefaultSortDropsTheSavedOne)
{
    struct Case {
        const char* savedBefore;
        int answer;
        const char* question;
        const char* savedAfter;
    };
    // With a saved sort, Yes drops it and No keeps it. With nothing saved the dialog asks nothing
    // and nothing is saved.
    const Case cases[] = {
        { "name;;d", 1,
            "Do you want to set the sort expression of the w_supplies window back to it's default sort?",
            "" },
        { "name;;d", 2,
            "Do you want to set the sort expression of the w_supplies window back to it's default sort?",
            "name;;d" },
        { "", 1, nullptr, "" },
    };
    for (const Case& c : cases) {
        save(QString::fromUtf8(c.savedBefore));
        // Sorting by name descending first means that ids() returning to 1,2,3,4 shows OK applied
        // the default id ascending rows that Reset brought back.
        grid->SetSort(QStringLiteral("name d"));
        grid->Sort();
        rt::ScriptedMessageBoxes boxes { c.answer };
        QString resetRows;
        const QString answer = openSort({ [&](rt::Window* w) {
            auto* d = static_cast<wr_sort*>(w);
            enter(d, { { "name", "d" }, { "qty", "a" } });
            press(d->cb_reset);
            resetRows = criteriaRows(d);
            d->cbx_save->SetChecked(true);
            press(d->cb_ok);
        } });
        EXPECT_EQ(answer, QStringLiteral("1"));
        EXPECT_EQ(resetRows, QStringLiteral("id|a"));
        EXPECT_EQ(boxes.asked().size(), c.question ? 1 : 0);
        if (c.question && !boxes.asked().isEmpty()) {
            EXPECT_EQ(boxes.asked()[0].text, QString::fromUtf8(c.question));
        }
        EXPECT_EQ(saved(), QString::fromUtf8(c.savedAfter));
        EXPECT_EQ(ids(), QStringLiteral("1,2,3,4"));
    }
}

TEST_F(SortDialog, FailedChecksKeepTheDialogOpen)
{
    struct Case {
        Rows rows;
        const char* message;
        const char* cursor;
        const char* rowsAfter;
    };
    // The cursor goes to the row without a field (row 1, then row 2). A repeated field puts it on
    // row 1 even though the repeat is row 3. A column the engine refuses puts it on the last row.
    const Case cases[] = {
        { { { nullptr, "a" } }, "Please select a field.", "1column", "-|a" },
        { { { "name", nullptr }, { nullptr, "a" } }, "Please select a field.", "2column", "name|a/-|a" },
        { { { "name", "a" }, { "qty", "d" }, { "name", "d" } },
            "A field may only appear once within a sort expression.", "1column", "name|a/qty|d/name|d" },
        // A column the grid does not know: the engine refuses, the cursor goes to the last row.
        { { { "gone", "a" }, { "name", "d" } }, "An error occurred with the sort.", "2column",
            "gone|a/name|d" },
    };
    for (const Case& c : cases) {
        rt::ScriptedMessageBoxes boxes { 1 };
        QString cursor;
        QString rowsAfter;
        const QString answer = openSort({ [&](rt::Window* w) {
            auto* d = static_cast<wr_sort*>(w);
            enter(d, c.rows);
            press(d->cb_ok);
            cursor = QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
            rowsAfter = criteriaRows(d);
        } });
        // Every refusal answers "0", leaves the helper at "id/a" and turns redraw on again.
        EXPECT_EQ(answer, QStringLiteral("0")) << c.message;
        ASSERT_EQ(boxes.asked().size(), 1) << c.message;
        EXPECT_EQ(boxes.asked()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(cursor, QString::fromUtf8(c.cursor)) << c.message;
        EXPECT_EQ(rowsAfter, QString::fromUtf8(c.rowsAfter)) << c.message;
        EXPECT_EQ(helperLists(), QStringLiteral("id/a")) << c.message;
        EXPECT_TRUE(grid->updatesEnabled());
    }
}

TEST_F(SortDialog, PresavedReplay)
{
    // "name;;" carries an empty direction. The replay keeps it, as the trailing comma in
    // "qty,name/d," shows, and sorts the grid as 3,1,4,2 without opening the dialog or asking
    // anything.
    save(QStringLiteral("qty;;d;;name;;"));
    grid->is_sort_mode = QStringLiteral("presaved");
    rt::ScriptedMessageBoxes boxes;
    rt::ScriptedResponseWindows script;
    rt::Message().StringParm.clear();
    rt::OpenWithParm(new wr_sort, grid, window);
    EXPECT_EQ(rt::Message().StringParm, QStringLiteral("1"));
    EXPECT_TRUE(script.opened().isEmpty());
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_EQ(ids(), QStringLiteral("3,1,4,2"));
    EXPECT_EQ(helperLists(), QStringLiteral("qty,name/d,"));
    // A successful replay leaves redraw off, so the test turns it back on itself.
    EXPECT_FALSE(grid->updatesEnabled());
    grid->SetRedraw(true);
}

// Saved rows that name a column the grid does not list, or a direction of neither kind, are not
// replayed: the answer is "0", the grid keeps its sort and is drawn again.
TEST_F(SortDialog, PresavedReplayRefusesWhatItCannotUse)
{
    // An unknown column, a direction that is neither a nor d, the note column, and name given
    // twice are each refused.
    for (const char* text : { "gone;;a", "name;;x", "note;;a", "name;;a;;name;;d" }) {
        save(QString::fromUtf8(text));
        grid->is_sort_mode = QStringLiteral("presaved");
        // Redraw is turned off first, so updatesEnabled being true afterwards shows that the
        // refusal turned it on again.
        grid->SetRedraw(false);
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::Message().StringParm.clear();
        rt::OpenWithParm(new wr_sort, grid, window);
        EXPECT_EQ(rt::Message().StringParm, QStringLiteral("0")) << text;
        EXPECT_EQ(ids(), QStringLiteral("1,2,3,4")) << text;
        EXPECT_EQ(helperLists(), QStringLiteral("id/a")) << text;
        EXPECT_TRUE(grid->updatesEnabled()) << text;
    }
}

TEST_F(SortDialog, RowButtonsAndRefusal)
{
    QStringList seen;
    openSort({ [&](rt::Window* w) {
        auto* d = static_cast<wr_sort*>(w);
        // Add appends a blank row that starts with order "a". Insert on row 1 puts a blank row
        // before it and moves the cursor there.
        press(d->cb_add);
        seen << criteriaRows(d);
        d->dw_anc->SetRow(1);
        press(d->cb_insert);
        seen << criteriaRows(d) + u' ' + QString::number(d->dw_anc->GetRow());
        enter(d, { { "name", "d" } });
        d->dw_anc->SetRow(1);
        // Deleting the only row leaves one blank row rather than none.
        press(d->cb_delete);
        seen << criteriaRows(d);
    } });
    EXPECT_EQ(seen, (QStringList { "id|a/-|a", "-|a/id|a/-|a 1", "-|a" }));

    // With the grid's helpers destroyed, the dialog answers "0" and no action runs.
    grid->uf_destroy_helpers();
    EXPECT_EQ(openSort({}), QStringLiteral("0"));
}
