// The grid ancestors in the gallery: a supplies grid after a header sort (the row found again and
// selected, the toggle button showing its second column), and a one-row selection grid over its
// child list with an extra first entry.
#include "ancestor/u_dddw.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_sort.h"
#include "ancestor/u_toggle.h"
#include "platform/grid/Definition.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/TextControls.h"
#include "platform/window/Window.h"

namespace {

// Registers the three definitions once. The check on d_gallery_supplies alone guards all three, so
// they are only ever added together here.
void addDefinitions()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("d_gallery_supplies")))
        return;
    // The par column is hidden, and each header button carries in its tag the column it stands
    // for. cb_amount is the button that supplies later toggles between on_hand and par.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_gallery_supplies",
      "table": { "sort": "id A" },
      "datawindow": { "header.height": "26", "detail.height": "22" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "properties": { "width": "60", "protect": "1" } },
        { "type": "column", "name": "description", "coltype": "char(40)", "properties": { "width": "190", "protect": "1" } },
        { "type": "column", "name": "on_hand", "coltype": "decimal(2)",
          "properties": { "width": "90", "format": "#,##0.00", "protect": "1" } },
        { "type": "column", "name": "par", "coltype": "decimal(2)",
          "properties": { "width": "90", "format": "#,##0.00", "protect": "1", "visible": "0" } },
        { "type": "column", "name": "expires", "coltype": "date", "properties": { "width": "100", "protect": "1" } },
        { "type": "button", "name": "cb_id", "band": "header", "properties": { "text": "Key", "tag": "id", "x": "0", "width": "60" } },
        { "type": "button", "name": "cb_description", "band": "header",
          "properties": { "text": "Supply", "tag": "description", "x": "60", "width": "190" } },
        { "type": "button", "name": "cb_amount", "band": "header",
          "properties": { "text": "On hand", "tag": "on_hand", "x": "250", "width": "90" } },
        { "type": "button", "name": "cb_expires", "band": "header",
          "properties": { "text": "Expires", "tag": "expires", "x": "340", "width": "100" } }
      ],
      "rows": [
        [1, "Gauze pad 4x4", "120", "200", "2026-04-30"],
        [2, "Saline 0.9% 10 mL", "48", "60", "2025-11-15"],
        [3, "Syringe 5 mL", "310.5", "250", "2027-01-31"],
        [4, "Alcohol prep pad", "900", "1000", "2026-08-01"],
        [5, "Nitrile gloves M", "14", "40", "2028-03-01"],
        [6, "Tape, paper 1 in", "36", "30", "2029-12-31"],
        [7, "Bandage, elastic 3 in", "22", "25", "2027-06-30"],
        [8, "Catheter IV 20G", "75", "100", "2026-02-28"],
        [9, "Dressing, transparent", "58", "50", "2026-09-15"],
        [10, "Suture kit", "9", "12", "2025-12-31"]
      ] })json"));
    // The child list for the department drop-down: a key column and a name column with no rows,
    // filled by ue_retrieve_child.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_gallery_departments",
      "objects": [
        { "type": "column", "name": "departmentkey", "coltype": "number" },
        { "type": "column", "name": "department_name", "coltype": "char(30)" }
      ] })json"));
    // A one-column grid with no header. Its department column is a drop-down that shows
    // department_name from d_gallery_departments and stores departmentkey.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_gallery_department",
      "datawindow": { "header.height": "0", "detail.height": "24" },
      "objects": [
        { "type": "column", "name": "department", "coltype": "number", "properties": { "width": "220" },
          "edit": { "style": "dddw", "child": "d_gallery_departments", "datacolumn": "departmentkey",
                    "displaycolumn": "department_name" } }
      ] })json"));
}

// Sets up the supplies grid with single selection and its find, toggle and sort helpers, then
// replays two header clicks so the picture shows the state the window title names.
QWidget* supplies()
{
    addDefinitions();
    auto* w = new rt::Window;
    w->SetTitle(QStringLiteral("u_dw: header toggled to par and sorted by it, row 6 found again"));
    w->Resize(470, 300);
    auto* grid = new u_dw(w, QStringLiteral("dw_supplies"));
    grid->setGeometry(8, 8, 454, 284);
    grid->setDataObject(QStringLiteral("d_gallery_supplies"));
    grid->uf_set_selection_mode(QStringLiteral("single"), QStringLiteral("Supplies"),
        QStringLiteral("w_supplies"), QStringLiteral("supplies"));
    grid->uf_find_spec(true, QStringLiteral("description"));
    grid->uf_set_toggle_helper(true);
    // The toggle is registered on the toggle helper just created, so uf_set_toggle_helper(true)
    // must come first or iuo_toggle would not be the helper set up here.
    grid->iuo_toggle->uf_add_toggle(QStringLiteral("cb_amount"), QStringLiteral("on_hand"),
        QStringLiteral("par"), QStringLiteral("On hand"), QStringLiteral("Par"), QStringLiteral("a"));
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    // Row 6 is made current before the clicks; the window title calls it the row found again after
    // the sort.
    grid->SetRow(6);
    // cb_description is clicked first and cb_amount second. Per the title, the outcome is the
    // header showing par and the grid sorted by it.
    grid->buttonclicked(0, 0, QStringLiteral("cb_description"));
    grid->buttonclicked(0, 0, QStringLiteral("cb_amount"));
    // One refresh after all the clicks draws the final state.
    grid->refresh();
    return w;
}

// The list comes from the application's database; the gallery has none and fills it here.
class DepartmentGrid : public u_dddw {
public:
    using u_dddw::u_dddw;
    // Replaces the retrieve from a database: the child list is emptied and refilled on every call,
    // so repeated calls give no duplicates. The five names get keys 10 to 14 in order.
    qint32 ue_retrieve_child() override
    {
        idwc_child->Reset();
        const char* names[] = { "Central supply", "Emergency", "Oncology", "Pharmacy", "Surgery" };
        qint32 key = 10;
        for (const char* name : names) {
            const int row = idwc_child->InsertRow(0);
            idwc_child->SetItem(row, u"departmentkey", rt::Value::fromLong(key++));
            idwc_child->SetItem(row, u"department_name", rt::Value::fromString(QString::fromLatin1(name)));
        }
        // The is_top_row_text entry, with key 0, is inserted at row 1 so it heads the list above
        // the five departments.
        const int top = idwc_child->InsertRow(1);
        idwc_child->SetItem(top, u"department_name", rt::Value::fromString(is_top_row_text));
        idwc_child->SetItem(top, u"departmentkey", rt::Value::fromLong(0));
        return 1;
    }
};

QWidget* departments()
{
    addDefinitions();
    auto* w = new rt::Window;
    w->SetTitle(QStringLiteral("u_dddw: department picked by type-ahead"));
    w->Resize(340, 80);
    auto* label = new rt::StaticText(w, QStringLiteral("st_department"));
    label->setText(QStringLiteral("Department"));
    label->setGeometry(12, 28, 80, 20);
    auto* grid = new DepartmentGrid(w, QStringLiteral("dw_department"));
    grid->setGeometry(100, 24, 224, 28);
    grid->uf_setup(QStringLiteral("w_departments"), QStringLiteral("Departments"),
        QStringLiteral("d_gallery_department"), QStringLiteral("department"), QStringLiteral("departmentkey"),
        QStringLiteral("department_name"), QStringLiteral("departments"),
        QStringLiteral("(All departments)"));
    // Type-ahead matches on department_name, the column the drop-down displays.
    grid->uf_set_type_ahead(true, QStringLiteral("department_name"));
    // Among the five names and the top entry, only Oncology starts with that letter, so one
    // keystroke is enough to pick it.
    grid->uf_type_ahead(79, false); // "o": Oncology
    return w;
}

} // namespace

RT_GALLERY_WINDOW("u_dw_supplies", supplies);
RT_GALLERY_WINDOW("u_dddw_department", departments);
