/*
 * Filter dialog for a grid. open takes the grid from the message parameter and reads its section,
 * title, mode and registry value name, or refuses. ue_after_open fills the criteria grid from the
 * helper's rows or from registry text. okClicked checks the rows, applies the filter to the
 * target, stores the rows in the helper and may save them. In presaved mode ue_after_open presses
 * OK itself and nothing is shown; failures restore the helper's earlier rows.
 */
#include "sorvane/wr_filter.h"

#include "sorvane/CriteriaText_p.h"
#include "sorvane/FilterExpression_p.h"
#include "sorvane/f_dwgetobjects.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dddw.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sle.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/TextFunctions.h"
#include "platform/core/Value.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"

RT_REGISTER_CLASS(wr_filter);

namespace {

// The same order as str_expression's members; ue_after_open pairs each name with a field by index.
const char* const kFields[] = { "left_paren", "column", "oper", "value", "right_paren", "and_or" };

} // namespace

wr_filter::wr_filter(QWidget* parent)
    : CriteriaDialog(parent, QStringLiteral("Filter"), QStringLiteral("dtb_criteria_filter"),
        { QStringLiteral("filter"), 10, 129 })
{
    // Six criteria columns: a wider window than the sort dialog's.
    rt::Window::Resize(600, 300);
    dw_anc->setGeometry(12, 12, 470, 236);
    for (u_cb* button : { cb_ok, cb_cancel, cb_add, cb_insert, cb_delete, cb_reset, cb_help })
        button->move(494, button->y());
    sle_saved->resize(332, sle_saved->height());
    dw_anc->Modify(QStringLiteral("left_paren.width=36 column.width=110 oper.width=90 value.width=110 "
                                  "right_paren.width=36 and_or.width=60"));
}

grid::DataGrid* wr_filter::target() const
{
    // For a u_dw the filter goes to its own engine; for a u_dddw, to the child list.
    return gridPath() ? &idw_grid->engine() : idddw_grid->idwc_child;
}

gridview::GridView* wr_filter::callerGrid() const
{
    return gridPath() ? static_cast<gridview::GridView*>(idw_grid) : idddw_grid;
}

u_filter* wr_filter::filterHelper() const
{
    return gridPath() ? idw_grid->iuo_filter.get() : idddw_grid->iuo_filter.get();
}

void wr_filter::open()
{
    w_resp_anc::open();
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    QObject* parm = rt::Message().PowerObjectParm.data();
    QString description;
    // Only a grid of the class served, with its filter support on, can be filtered here.
    if (gridPath()) {
        // Only a u_dw whose filter helper exists is accepted; anything else refuses the open.
        idw_grid = qobject_cast<u_dw*>(parm);
        if (!idw_grid || !idw_grid->iuo_filter)
            return refuse();
        is_section = idw_grid->is_registry_section;
        is_title = idw_grid->is_title;
        description = idw_grid->is_description;
        is_mode = idw_grid->is_filter_mode;
        // A u_dw always saves under the value name "filter", while a u_dddw supplies its own.
        is_value_name = QStringLiteral("filter");
    } else {
        idddw_grid = qobject_cast<u_dddw*>(parm);
        if (!idddw_grid || !idddw_grid->iuo_filter || !idddw_grid->idwc_child)
            return refuse();
        is_section = idddw_grid->is_registry_section;
        is_title = idddw_grid->is_title;
        description = idddw_grid->is_description;
        is_mode = idddw_grid->is_filter_mode;
        is_value_name = idddw_grid->is_filter_registry_value;
    }
    composeTitle(description);
    if (!presaved())
        SetVisible(true);
    // ue_init runs now; ue_after_open is posted, so it runs after open has returned.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_filter::ue_after_open()
{
    w_resp_anc::ue_after_open();
    // A refused open has nothing to set up.
    if (m_refused)
        return;
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    is_focus_column = QStringLiteral("column");
    is_description = QStringLiteral("Filter Criteria");
    const QString all = QStringLiteral("*");
    const qint32 n = gridPath()
        ? f_dwgetobjects(*idw_grid, is_object_names, is_object_tags, all, QStringLiteral("detail"),
            QStringLiteral("all"), QStringLiteral("tag"))
        : f_dwchild_getobjects(*idddw_grid->idwc_child, is_object_names, is_object_tags, all,
            QStringLiteral("detail"), QStringLiteral("all"), QStringLiteral("tag"));
    prepareCriteriaGrid(n, true);

    qint16 scratch = 0;
    // Only the text is used; the number it also fills is ignored.
    f_get_registry_setting(is_section, is_value_name, QStringLiteral("string"), is_saved, scratch);
    u_filter* helper = filterHelper();
    std::vector<str_expression> rows;
    if (presaved()) {
        // The saved text is the user's registry value: only rows the dialog could have written
        // are replayed.
        const auto replayed = criteria::readFilterText(is_saved);
        if (!replayed || !criteria::filterRowsUsable(*replayed, is_object_names))
            return failPresaved(callerGrid());
        rows = *replayed;
        // The helper's rows are kept so restoreCallerCriteria can put them back if the replay
        // fails.
        m_previousCriteria = helper->istr_criteria;
        helper->istr_criteria = rows;
    } else {
        rows = helper->istr_criteria;
    }

    grid::DataGrid& criteriaGrid = dw_anc->engine();
    for (const str_expression& row : rows) {
        // InsertRow(0) appends, so the rows keep their stored order.
        const int r = criteriaGrid.InsertRow(0);
        const QString* fields[]
            = { &row.left_paren, &row.column, &row.oper, &row.value, &row.right_paren, &row.and_or };
        for (int f = 0; f < 6; ++f)
            criteriaGrid.SetItem(r, QString::fromLatin1(kFields[f]), rt::Value::fromString(*fields[f]));
    }
    // With no rows, one blank row leaves the user something to edit.
    if (rows.empty())
        criteriaGrid.InsertRow(0);

    if (presaved()) {
        // A presaved replay goes straight to OK without showing the dialog.
        rt::trigger_event(cb_ok, "clicked");
        return;
    }
    finishNormalSetUp(wf_get_criteria_text());
}

std::vector<str_expression> wr_filter::criteriaRows() const
{
    std::vector<str_expression> rows;
    const int count = dw_anc->engine().RowCount();
    // Grid rows are numbered from 1.
    for (int i = 1; i <= count; ++i)
        rows.push_back({ text(i, "left_paren"), text(i, "column"), text(i, "oper"), text(i, "value"),
            text(i, "right_paren"), text(i, "and_or") });
    return rows;
}

QString wr_filter::wf_get_criteria_text() const
{
    return criteria::packFilterRows(criteriaRows());
}

QString wr_filter::wf_date_literal(const QString& value) const
{
    // With no literal from the helper the answer is the text "-1".
    return criteria::dateLiteral(value).value_or(QStringLiteral("-1"));
}

QString wr_filter::wf_datetime_literal(const QString& value) const
{
    return criteria::dateTimeLiteral(value).value_or(QStringLiteral("-1"));
}

QString wr_filter::wf_value_literal(const QString& column_type, const QString& value) const
{
    return criteria::valueLiteral(column_type, value).value_or(QString());
}

void wr_filter::addRow()
{
    grid::DataGrid& g = dw_anc->engine();
    const int n = g.RowCount();
    // When the last row has no connector, "AND" joins it to the new row, e.g. three rows with row
    // 3's and_or empty: row 3 gets "AND" and row 4 is appended.
    if (n > 0 && !g.GetItemString(n, u"and_or"))
        g.SetItem(n, u"and_or", rt::Value::fromString(QStringLiteral("AND")));
    focusRow(g.InsertRow(0));
}

void wr_filter::insertRow()
{
    grid::DataGrid& g = dw_anc->engine();
    // With no current row, r is 0 and InsertRow(0) appends.
    int r = std::max(dw_anc->GetRow(), 0);
    if (r > 1 && !g.GetItemString(r - 1, u"and_or"))
        g.SetItem(r - 1, u"and_or", rt::Value::fromString(QStringLiteral("AND")));
    r = g.InsertRow(r);
    // Tracing current row 3: row 2 gets "AND" if empty, the new row 3 gets "AND" because the old
    // row 3 now follows it at 4. An appended row is last, so it gets none.
    if (r > 0 && r < g.RowCount())
        g.SetItem(r, u"and_or", rt::Value::fromString(QStringLiteral("AND")));
    focusRow(r);
}

void wr_filter::restoreCallerCriteria()
{
    // Set only by a presaved replay; otherwise the helper's rows were never changed.
    if (m_previousCriteria)
        filterHelper()->istr_criteria = *m_previousCriteria;
}

void wr_filter::resetClicked()
{
    grid::DataGrid& g = dw_anc->engine();
    // Deleting from the last row down keeps the remaining row numbers valid.
    for (int i = g.RowCount(); i >= 1; --i)
        g.DeleteRow(i);
    g.InsertRow(0);
    focusRow(dw_anc->GetRow());
}

void wr_filter::okClicked()
{
    // A pending edit that the grid rejects stops OK; in presaved mode that ends the replay as a
    // failure.
    if (dw_anc->AcceptText() != 1) {
        if (presaved())
            failPresaved(callerGrid());
        return;
    }
    const std::vector<str_expression> rows = criteriaRows();
    const int count = int(rows.size());
    grid::DataGrid* filtered = target();
    criteria::FilterBuild b = criteria::buildFilter(
        rows, is_object_names, is_object_tags,
        [filtered](const QString& name) { return filtered->Describe(name + QStringLiteral(".coltype")); },
        is_description);
    if (b.lastRowBlanked)
        dw_anc->engine().SetItem(count, u"and_or", rt::Value::fromString(QStringLiteral(" ")));

    if (b.status == 1) {
        gridview::GridView* redraw = callerGrid();
        // Redraw is off while filtering; presaved mode leaves it off for the caller to turn on.
        redraw->SetRedraw(false);
        filtered->SetFilter(b.expression);
        b.status = filtered->Filter();
        // Groups are recalculated for the rows the filter left.
        filtered->GroupCalc();
        if (!presaved())
            redraw->SetRedraw(true);
        if (b.status != 1) {
            b.message = QStringLiteral("An error occurred with the filter.");
            // An engine refusal has no failing item, so the cursor goes to row 1.
            b.row = 1;
            b.cursorColumn.clear();
        }
    }
    if (b.status != 1) {
        if (!b.message.isEmpty())
            rt::MessageBox(is_title, b.message, rt::Icon::Information);
        if (presaved())
            return failPresaved(callerGrid());
        dw_anc->uf_scroll_to_row(
            b.row, 0, b.cursorColumn.isEmpty() ? QStringLiteral("value") : b.cursorColumn, false);
        dw_anc->setFocus();
        return;
    }

    // The rows now in force are the grid's current filter; a presaved replay put them there
    // already. (The applied expression itself is the engine's: nothing reads it back here.)
    if (count >= 1 && !presaved())
        filterHelper()->istr_criteria = b.singleEmptyRow ? std::vector<str_expression>() : criteriaRows();

    if (!presaved() && cbx_save->Checked()) {
        QString message;
        // Rows to keep ask to save; a single empty row asks to clear only when something is saved;
        // otherwise no question.
        if (!b.singleEmptyRow)
            message = QStringLiteral("Do you want to save this filter expression for the ") + is_section
                + QStringLiteral(" window?");
        else if (!is_saved.isEmpty())
            message = QStringLiteral("Do you want to clear the saved filter expression for the ") + is_section
                + QStringLiteral(" window?");
        if (!message.isEmpty()
            && rt::MessageBox(is_title, message, rt::Icon::Question, rt::Buttons::YesNo, 1) == 1) {
            f_set_registry_setting(is_section, is_value_name, QStringLiteral("string"),
                b.singleEmptyRow ? QString() : wf_get_criteria_text(), 0);
        }
    }
    // The dialog answers "1" only after the filter was applied.
    closeWith(QStringLiteral("1"));
}
