/*
 * Edits the sort of a grid through the grid's u_sort helper and the shared CriteriaDialog
 * machinery. open accepts only a u_dw that has a sort helper and copies its section, title and
 * sort mode; ue_after_open then fills one criteria row per helper column, or per column of the
 * registry's saved sort when presaved() holds. okClicked builds a sort expression from the rows,
 * applies it to the grid, writes the rows back into the helper and may store or clear the registry
 * value. In a presaved run ue_after_open presses OK itself and every failure ends in failPresaved;
 * m_previousColumns and m_previousDirections keep the helper's lists from before a replay for
 * restoreCallerCriteria.
 */
#include "sorvane/wr_sort.h"

#include "sorvane/CriteriaText_p.h"
#include "sorvane/SortExpression_p.h"
#include "sorvane/f_dwgetobjects.h"

#include "ancestor/HelperLists.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_sort.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/Value.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"

RT_REGISTER_CLASS(wr_sort);

namespace {

// The registry value name under the grid's section.
const QString kSortValue = QStringLiteral("sort");

} // namespace

wr_sort::wr_sort(QWidget* parent)
    : CriteriaDialog(parent, QStringLiteral("Sort"), QStringLiteral("dtb_criteria_sort"),
        { QStringLiteral("sort"), 460, 270 })
{
}

u_sort* wr_sort::sortHelper() const
{
    // Not checked here: open refuses any grid without iuo_sort, so every later call relies on open
    // having passed.
    return idw_grid->iuo_sort.get();
}

void wr_sort::open()
{
    w_resp_anc::open();
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    idw_grid = qobject_cast<u_dw*>(rt::Message().PowerObjectParm.data());
    // ue_after_open returns early on m_refused, so a refused dialog never touches idw_grid.
    if (!idw_grid || !idw_grid->iuo_sort)
        return refuse();
    is_section = idw_grid->is_registry_section;
    is_title = idw_grid->is_title;
    composeTitle(QString());
    is_mode = idw_grid->is_sort_mode;
    // A presaved run stays hidden; the dialog is shown only for a user.
    if (!presaved())
        SetVisible(true);
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_sort::appendRow(const QString& column, const QString& order)
{
    grid::DataGrid& g = dw_anc->engine();
    // InsertRow(0) adds the row at the end, so rows keep the helper's column order.
    const int r = g.InsertRow(0);
    g.SetItem(r, u"column", rt::Value::fromString(column));
    g.SetItem(r, u"order", rt::Value::fromString(order));
}

void wr_sort::ue_after_open()
{
    w_resp_anc::ue_after_open();
    if (m_refused)
        return;
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    is_focus_column = QStringLiteral("column");
    is_description = QStringLiteral("Sort Criteria");
    // is_object_names filled here is also the list that replayed rows are checked against below.
    const qint32 n = f_dwgetobjects(*idw_grid, is_object_names, is_object_tags, QStringLiteral("*"),
        QStringLiteral("detail"), QStringLiteral("all"), QStringLiteral("tag"));
    prepareCriteriaGrid(n, false);

    qint16 scratch = 0;
    // scratch takes a result that is not used; is_saved keeps the registry text both for the
    // replay and for the save question in okClicked.
    f_get_registry_setting(is_section, kSortValue, QStringLiteral("string"), is_saved, scratch);
    u_sort* helper = sortHelper();
    if (presaved() && !is_saved.isEmpty()) {
        // The saved text is the user's registry value: only a sort of the grid's listed columns
        // in the two directions is replayed.
        const auto replayed = criteria::readSortText(is_saved);
        // A text that does not parse, or names a column not listed, ends the presaved run through
        // failPresaved.
        if (!replayed || !criteria::sortRowsUsable(*replayed, is_object_names))
            return failPresaved(idw_grid);
        // The helper's lists are kept before being replaced, so restoreCallerCriteria can put them
        // back.
        m_previousColumns = helper->is_column;
        m_previousDirections = helper->is_direction;
        helper->is_column.clear();
        helper->is_direction.clear();
        for (const criteria::SortRow& row : *replayed) {
            helper->is_column.append(row.column);
            helper->is_direction.append(row.order);
        }
    }
    // Columns are walked with a 1-based index, and each direction is read through helperlists::at
    // with the same index.
    for (qsizetype i = 1; i <= helper->is_column.size(); ++i)
        appendRow(helper->is_column[i - 1], helperlists::at(helper->is_direction, i));
    // A helper with no columns still gets one blank row to edit.
    if (helper->is_column.isEmpty())
        dw_anc->engine().InsertRow(0);

    if (presaved()) {
        // Presaved: OK runs at once on the replayed rows, with no user.
        rt::trigger_event(cb_ok, "clicked");
        return;
    }
    finishNormalSetUp(wf_get_sort_text());
}

std::vector<criteria::SortRow> wr_sort::criteriaRows() const
{
    std::vector<criteria::SortRow> rows;
    const int count = dw_anc->engine().RowCount();
    // Grid rows are 1-based, 1 to RowCount.
    for (int i = 1; i <= count; ++i)
        rows.push_back({ text(i, "column"), text(i, "order") });
    return rows;
}

QString wr_sort::wf_get_sort_text() const
{
    return criteria::packSortRows(criteriaRows());
}

bool wr_sort::wf_is_initial_sort() const
{
    const u_sort* helper = sortHelper();
    // Equal only with the same count, the same columns in order and the same directions; for
    // example initial "name" against current "name, date" fails on the count.
    const qsizetype count = helper->is_initial_column.size();
    if (count != helper->is_column.size())
        return false;
    for (qsizetype i = 1; i <= count; ++i) {
        if (helper->is_initial_column[i - 1] != helper->is_column[i - 1]
            || helperlists::at(helper->is_initial_direction, i) != helperlists::at(helper->is_direction, i))
            return false;
    }
    return true;
}

void wr_sort::addRow()
{
    grid::DataGrid& g = dw_anc->engine();
    const int r = g.InsertRow(0);
    g.SetItem(r, u"order", rt::Value::fromString(QStringLiteral("a")));
    focusRow(r);
}

void wr_sort::insertRow()
{
    grid::DataGrid& g = dw_anc->engine();
    // Inserts before the current row; with no current row, GetRow gives 0 and the row is appended.
    const int r = g.InsertRow(std::max(dw_anc->GetRow(), 0));
    // The order is set only when a real row came back; focusRow still gets r.
    if (r > 0)
        g.SetItem(r, u"order", rt::Value::fromString(QStringLiteral("a")));
    focusRow(r);
}

void wr_sort::blankRowAdded(int row)
{
    // Blank rows the ancestor adds get the ascending default "a".
    dw_anc->engine().SetItem(row, u"order", rt::Value::fromString(QStringLiteral("a")));
}

void wr_sort::restoreCallerCriteria()
{
    // Restores only when a replay saved something; otherwise the helper is left alone.
    if (!m_previousColumns.isEmpty() || !m_previousDirections.isEmpty()) {
        sortHelper()->is_column = m_previousColumns;
        sortHelper()->is_direction = m_previousDirections;
    }
}

void wr_sort::resetClicked()
{
    grid::DataGrid& g = dw_anc->engine();
    // Deleted from last to first so the indices of the rows still to delete stay valid.
    for (int i = g.RowCount(); i >= 1; --i)
        g.DeleteRow(i);
    const u_sort* helper = sortHelper();
    for (qsizetype i = 1; i <= helper->is_initial_column.size(); ++i) {
        const int r = g.InsertRow(0);
        g.SetItem(r, u"column", rt::Value::fromString(helper->is_initial_column[i - 1]));
        // A direction is set only where the initial list has one; further rows keep an empty
        // order.
        if (i <= helper->is_initial_direction.size())
            g.SetItem(r, u"order", rt::Value::fromString(helper->is_initial_direction[i - 1]));
    }
    if (helper->is_initial_column.isEmpty())
        g.InsertRow(0);
}

void wr_sort::okClicked()
{
    // A text the grid will not accept ends a presaved run; a user's dialog stays open.
    if (dw_anc->AcceptText() != 1) {
        if (presaved())
            failPresaved(idw_grid);
        return;
    }
    const std::vector<criteria::SortRow> rows = criteriaRows();
    const int count = int(rows.size());
    criteria::SortBuild b = criteria::buildSort(rows);
    // Rows whose order buildSort defaulted also show "a" in the criteria grid.
    for (int row : b.defaultedRows)
        dw_anc->engine().SetItem(row, u"order", rt::Value::fromString(QStringLiteral("a")));
    if (b.status == 1) {
        // Redraw stays off across SetSort, Sort and GroupCalc; each step runs only when the one
        // before returned 1.
        idw_grid->SetRedraw(false);
        b.status = idw_grid->SetSort(b.expression);
        if (b.status == 1)
            b.status = idw_grid->Sort();
        if (b.status == 1)
            idw_grid->GroupCalc();
    }
    if (!presaved())
        idw_grid->SetRedraw(true);
    if (b.status != 1) {
        // A failure without a message from the builder still gets a generic one.
        if (b.message.isEmpty())
            b.message = QStringLiteral("An error occurred with the sort.");
        rt::MessageBox(is_title, b.message, rt::Icon::Information);
        if (presaved())
            return failPresaved(idw_grid);
        // A user's dialog stays open with the focus on the row buildSort names.
        focusRow(b.row);
        return;
    }
    if (presaved())
        return closeWith(QStringLiteral("1"));

    u_sort* helper = sortHelper();
    // With no rows the helper's lists stay as they were.
    if (count >= 1) {
        helper->is_column.clear();
        helper->is_direction.clear();
        for (int i = 1; i <= count; ++i) {
            helper->is_column.append(text(i, "column"));
            helper->is_direction.append(text(i, "order"));
        }
    }
    if (cbx_save->Checked()) {
        // A non-default sort asks to save it; the default sort asks to clear only when a saved
        // text exists; the default with nothing saved asks nothing.
        const bool isDefault = wf_is_initial_sort();
        QString message;
        if (!isDefault)
            message = QStringLiteral("Do you want to save this sort expression for the ") + is_section
                + QStringLiteral(" window?");
        else if (!is_saved.isEmpty())
            message = QStringLiteral("Do you want to set the sort expression of the ") + is_section
                + QStringLiteral(" window back to it's default sort?");
        // Only Yes writes: an empty value for the default sort, otherwise the packed rows.
        if (!message.isEmpty()
            && rt::MessageBox(is_title, message, rt::Icon::Question, rt::Buttons::YesNo, 1) == 1)
            f_set_registry_setting(is_section, kSortValue, QStringLiteral("string"),
                isDefault ? QString() : wf_get_sort_text(), 0);
    }
    // Answers "1" whether or not the sort was saved.
    closeWith(QStringLiteral("1"));
}
