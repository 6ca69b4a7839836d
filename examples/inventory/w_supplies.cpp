#include "examples/inventory/w_supplies.h"

#include "ancestor/GridSave.h"
#include "util/globals.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ControlSupport.h"

namespace {

// Column tags name the fields in the filter and sort dialogs. On paper every page carries the
// title and the date above the headings and "Page n of m" at its foot.
const char* const kDefinition = R"json({
  "name": "d_supply_lots",
  "table": { "retrieve": "SELECT s.supplykey, s.supplydescription, s.supplysize, s.deaschedule, l.lotnumber, l.expirationdate FROM supply s LEFT JOIN supplylot l ON l.supplykey = s.supplykey ORDER BY s.supplykey, l.lotnumber",
             "update": "supply" },
  "datawindow": { "header.height": "22" },
  "objects": [
    { "type": "column", "name": "supplykey", "coltype": "long", "dbname": "supply.supplykey", "key": true,
      "properties": { "tag": "Supply key", "width": "70", "alignment": "1", "protect": "1" } },
    { "type": "column", "name": "supplydescription", "coltype": "char(60)", "dbname": "supply.supplydescription",
      "update": true, "properties": { "tag": "Description", "width": "250", "edit.required": "yes" } },
    { "type": "column", "name": "supplysize", "coltype": "char(10)", "dbname": "supply.supplysize",
      "update": true, "properties": { "tag": "Size", "width": "50", "alignment": "1" } },
    { "type": "column", "name": "deaschedule", "coltype": "long", "dbname": "supply.deaschedule",
      "update": true, "properties": { "tag": "Schedule", "width": "70", "alignment": "1",
        "validation": "IsNull(deaschedule) OR (deaschedule >= 1 AND deaschedule <= 5)",
        "validationmsg": "A schedule is empty or a whole number from 1 to 5." } },
    { "type": "column", "name": "lotnumber", "coltype": "char(20)", "dbname": "supplylot.lotnumber",
      "properties": { "tag": "Lot", "width": "80", "protect": "1" } },
    { "type": "column", "name": "expirationdate", "coltype": "date", "dbname": "supplylot.expirationdate",
      "properties": { "tag": "Expires", "width": "90", "format": "mm/dd/yyyy", "protect": "1" } },
    { "type": "text", "name": "supplykey_t", "band": "header", "properties": { "text": "Key" } },
    { "type": "text", "name": "supplydescription_t", "band": "header", "properties": { "text": "Description" } },
    { "type": "text", "name": "supplysize_t", "band": "header", "properties": { "text": "Size" } },
    { "type": "text", "name": "deaschedule_t", "band": "header", "properties": { "text": "Schedule" } },
    { "type": "text", "name": "lotnumber_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "expirationdate_t", "band": "header", "properties": { "text": "Expires" } },
    { "type": "text", "name": "title_t", "band": "header",
      "properties": { "text": "Supplies and lots", "width": "400", "height": "24", "font.weight": "700" } },
    { "type": "compute", "name": "print_date", "band": "header",
      "expression": "'Printed ' + String(Today(), 'mm/dd/yyyy')",
      "properties": { "x": "400", "width": "210", "height": "24", "alignment": "1" } },
    { "type": "compute", "name": "page_count", "band": "footer",
      "expression": "'Page ' + String(Page()) + ' of ' + String(PageCount())",
      "properties": { "y": "6", "width": "610", "height": "18", "alignment": "2" } }
  ] })json";

// The area the sheet is drawn for; its grid fills it but for a margin of 8.
constexpr qint32 kDesignWidth = 720;
constexpr qint32 kDesignHeight = 400;

// The value typed into (row, column) goes to the supply's other rows too, and so do the supply's
// changes those rows carried: the edited row carries them all, the others hold copies.
void shareSupplyEdit(grid::DataGrid& g, int row, int column, const rt::Value& value)
{
    const qint64 supply = g.getItem(row, u"supplykey").intValue();
    for (const grid::Buffer b : { grid::Buffer::Primary, grid::Buffer::Filter }) {
        for (int r = 1; r <= g.count(b); ++r) {
            if ((b == grid::Buffer::Primary && r == row)
                || g.getItem(r, u"supplykey", b).intValue() != supply)
                continue;
            g.SetItem(r, column, value, b);
            for (int c = 1; c <= g.columnCount(); ++c)
                if (g.GetItemStatus(r, c, b) == grid::Status::DataModified)
                    g.SetItemStatus(row, c, grid::Buffer::Primary, grid::Status::DataModified);
            g.SetItemStatus(r, 0, b, grid::Status::NotModified);
        }
    }
}

// A supply as its users know it: its key, and its description as the sheet read it.
GridSave::RowName supplyName(const grid::DataGrid& g, int row, grid::Buffer buffer)
{
    return { QStringLiteral("Supply %1").arg(g.getItem(row, u"supplykey", buffer, true).intValue()),
        g.GetItemString(row, u"supplydescription", buffer, true).value_or(QString()) };
}

} // namespace

RT_REGISTER_CLASS(w_supplies);

u_dw_supply_lots::u_dw_supply_lots(w_sheet_anc* sheet)
    : u_dw_sheet(sheet)
{
}

qint32 u_dw_supply_lots::itemchanged(qint32 row, const QString& dwo, const QString& data)
{
    const qint32 answer = u_dw_sheet::itemchanged(row, dwo, data);
    const int column = engine().columnNumber(dwo);
    if (answer == 0 && column > 0 && engine().definition()->columns[std::size_t(column - 1)].update)
        shareSupplyEdit(engine(), row, column, engine().checkEntry(row, column, data).value);
    return answer;
}

w_supplies::w_supplies(QWidget* parent)
    : w_sheet_anc(parent, [](w_sheet_anc* sheet) -> u_dw_sheet* { return new u_dw_supply_lots(sheet); })
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("d_supply_lots")))
        grid::DefinitionRegistry::add(grid::Definition::parse(kDefinition));
    SetTitle(QStringLiteral("Supplies and lots"));
    rt::Window::Resize(kDesignWidth, kDesignHeight);
    dw_anc->setDataObject(QStringLiteral("d_supply_lots"));
    dw_anc->setGeometry(8, 8, kDesignWidth - 16, kDesignHeight - 16);
    rt::SetTag(dw_anc, QStringLiteral("dw_anc")); // the main grid: it follows the sheet's size
}

void w_supplies::open()
{
    w_sheet_anc::open();
    // The window's name as its users know it: the registry section of its settings and the name the
    // filter, sort and find dialogs show ("Supplies - Sort", "Save the filter for Supplies").
    is_section = QStringLiteral("Supplies");
    il_design_width = kDesignWidth;
    il_design_height = kDesignHeight;
    rt::trigger_event(this, "ue_init"); // the window state by application type: maximized here
    rt::post_event(this, "ue_after_open");
    dw_anc->uf_set_selection_mode(
        QStringLiteral("s"), is_section, is_section, QStringLiteral("supplies and lots"));
    dw_anc->uf_set_filter_helper(true);
    dw_anc->uf_set_sort_helper(true, QStringLiteral("supplykey"));
    dw_anc->uf_find_spec(true, QStringLiteral("supplydescription;find"));
    dw_anc->is_filter_mode = QStringLiteral("normal");
    dw_anc->is_sort_mode = QStringLiteral("normal");
    dw_anc->engine().SetTransObject(&sqlca);
    // How the save names a supply and this window's commands in what it tells the user.
    dw_anc->gridSave().setRowName(supplyName);
    dw_anc->gridSave().setCommands(QStringLiteral("File > Save"), QStringLiteral("Data > Refresh"));
    retrieve();
    wf_load_saved_criteria();
    wf_show_row_count();
}

void w_supplies::ue_refresh()
{
    w_sheet_anc::ue_refresh();
    // Coming back from another window refreshes the sheet: what the user changed and has not
    // saved stays rather than being read over.
    if (hasChanges())
        return;
    retrieve();
}

void w_supplies::wf_refresh()
{
    wf_check_modified();
    if (ii_rc != 1)
        return; // the entry being typed was refused
    if (ib_modified) {
        const int answer = rt::MessageBox(is_title, QStringLiteral("Do you want to save changes?"),
            rt::Icon::Question, rt::Buttons::YesNoCancel, 1);
        if (answer == 1 ? ue_save() != 1 : answer != 2)
            return;
    }
    retrieve();
}

qint32 w_supplies::ue_save()
{
    if (w_sheet_anc::ue_save() != 1)
        return ii_rc;
    return ii_rc = GridSave::stored(dw_anc->gridSave().save(is_title)) ? 1 : 0;
}

bool w_supplies::hasChanges() const
{
    const QWidget* entry = dw_anc->currentEditor();
    const grid::DataGrid& g = dw_anc->engine();
    return (entry && !entry->isHidden()) || g.ModifiedCount() > 0 || g.DeletedCount() > 0;
}

void w_supplies::retrieve()
{
    m_retrieved = dw_anc->engine().Retrieve();
    wf_show_row_count();
}
