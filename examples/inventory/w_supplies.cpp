#include "examples/inventory/w_supplies.h"

#include "util/globals.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/object/Factory.h"

namespace {

// Column tags name the fields in the filter and sort dialogs. On paper every page carries the
// title and the date above the headings and "Page n of m" at its foot.
const char* const kDefinition = R"json({
  "name": "d_supply_lots",
  "table": { "retrieve": "SELECT s.supplykey, s.supplydescription, s.supplysize, s.deaschedule, l.lotnumber, l.expirationdate FROM supply s LEFT JOIN supplylot l ON l.supplykey = s.supplykey ORDER BY s.supplykey, l.lotnumber" },
  "datawindow": { "header.height": "22" },
  "objects": [
    { "type": "column", "name": "supplykey", "coltype": "long", "dbname": "supply.supplykey",
      "properties": { "tag": "Supply key", "width": "70", "alignment": "1" } },
    { "type": "column", "name": "supplydescription", "coltype": "char(60)", "dbname": "supply.supplydescription",
      "properties": { "tag": "Description", "width": "250" } },
    { "type": "column", "name": "supplysize", "coltype": "char(10)", "dbname": "supply.supplysize",
      "properties": { "tag": "Size", "width": "50", "alignment": "1" } },
    { "type": "column", "name": "deaschedule", "coltype": "long", "dbname": "supply.deaschedule",
      "properties": { "tag": "Schedule", "width": "70", "alignment": "1" } },
    { "type": "column", "name": "lotnumber", "coltype": "char(20)", "dbname": "supplylot.lotnumber",
      "properties": { "tag": "Lot", "width": "80" } },
    { "type": "column", "name": "expirationdate", "coltype": "date", "dbname": "supplylot.expirationdate",
      "properties": { "tag": "Expires", "width": "90", "format": "mm/dd/yyyy" } },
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

} // namespace

RT_REGISTER_CLASS(w_supplies);

w_supplies::w_supplies(QWidget* parent)
    : w_sheet_anc(parent)
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("d_supply_lots")))
        grid::DefinitionRegistry::add(grid::Definition::parse(kDefinition));
    SetTitle(QStringLiteral("Supplies and lots"));
    rt::Window::Resize(720, 400);
    dw_anc->setDataObject(QStringLiteral("d_supply_lots"));
    dw_anc->setGeometry(8, 8, 704, 384);
}

void w_supplies::open()
{
    w_sheet_anc::open();
    // The window's name as its users know it: the registry section of its settings and the name the
    // filter, sort and find dialogs show ("Supplies - Sort", "Save the filter for Supplies").
    is_section = QStringLiteral("Supplies");
    dw_anc->uf_set_selection_mode(
        QStringLiteral("s"), is_section, is_section, QStringLiteral("supplies and lots"));
    dw_anc->uf_set_filter_helper(true);
    dw_anc->uf_set_sort_helper(true, QStringLiteral("supplykey"));
    dw_anc->uf_find_spec(true, QStringLiteral("supplydescription;find"));
    dw_anc->is_filter_mode = QStringLiteral("normal");
    dw_anc->is_sort_mode = QStringLiteral("normal");
    dw_anc->engine().SetTransObject(&sqlca);
    ue_refresh();
    wf_load_saved_criteria();
    wf_show_row_count();
}

void w_supplies::ue_refresh()
{
    w_sheet_anc::ue_refresh();
    m_retrieved = dw_anc->engine().Retrieve();
    wf_show_row_count();
}
