// The criteria dialogs in the gallery: the filter dialog over a supplies grid showing the filter
// now applied (two rows joined by AND), and the sort dialog showing the grid's sort.
#include "sorvane/wr_filter.h"
#include "sorvane/wr_sort.h"

#include "ancestor/u_dw.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sort.h"

#include "platform/grid/Definition.h"
#include "platform/object/Message.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/Window.h"

namespace {

u_dw* suppliesGrid()
{
    static rt::Window* caller = nullptr;
    if (!caller) {
        grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
          "name": "d_gallery_criteria_supplies",
          "table": { "sort": "description A, expires D" },
          "objects": [
            { "type": "column", "name": "id", "coltype": "number", "properties": { "tag": "Key" } },
            { "type": "column", "name": "description", "coltype": "char(40)", "properties": { "tag": "Supply" } },
            { "type": "column", "name": "on_hand", "coltype": "decimal(2)", "properties": { "tag": "On hand" } },
            { "type": "column", "name": "expires", "coltype": "date", "properties": { "tag": "Expires" } }
          ] })json"));
        caller = new rt::Window;
    }
    auto* grid = new u_dw(caller, QStringLiteral("dw_supplies"));
    grid->setDataObject(QStringLiteral("d_gallery_criteria_supplies"));
    grid->uf_set_selection_mode(QStringLiteral("s"), QStringLiteral("Supplies"), QStringLiteral("Supplies"),
        QStringLiteral("supply items"));
    grid->uf_set_filter_helper(true);
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    grid->is_filter_mode = QStringLiteral("normal");
    grid->is_sort_mode = QStringLiteral("normal");
    rt::Message().PowerObjectParm = grid;
    return grid;
}

QWidget* filterDialog()
{
    u_dw* grid = suppliesGrid();
    grid->iuo_filter->istr_criteria = {
        { QStringLiteral("("), QStringLiteral("description"), QStringLiteral("begins"),
            QStringLiteral("gauze"), QString(), QStringLiteral("OR") },
        { QString(), QStringLiteral("description"), QStringLiteral("contains"), QStringLiteral("pad"),
            QStringLiteral(")"), QStringLiteral("AND") },
        { QString(), QStringLiteral("on_hand"), QStringLiteral("<"), QStringLiteral("50"), QString(),
            QString() },
    };
    return new wr_filter;
}

QWidget* sortDialog()
{
    suppliesGrid();
    return new wr_sort;
}

} // namespace

RT_GALLERY_WINDOW("wr_filter", filterDialog);
RT_GALLERY_WINDOW("wr_sort", sortDialog);

// The Smart Find dialog over a supplies grid searching its name/NDC pair with a text typed, and
// the zoom dialog over a grid previewed at 75% with rulers.
#include "sorvane/wr_find.h"
#include "sorvane/wr_printzoom.h"

namespace {

u_dw* findGallerySupplies()
{
    static rt::Window* caller = nullptr;
    if (!caller) {
        grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
          "name": "d_gallery_find_supplies",
          "objects": [
            { "type": "column", "name": "code", "coltype": "char(10)", "properties": { "tag": "Code" } },
            { "type": "column", "name": "name", "coltype": "char(40)", "properties": { "tag": "Supply" } },
            { "type": "column", "name": "ndc", "coltype": "char(14)", "properties": { "tag": "NDC" } },
            { "type": "column", "name": "lot", "coltype": "char(10)", "properties": { "tag": "Lot" } }
          ],
          "rows": [ ["G-100", "Gauze pad 4x4", "0002-1401", "B7"], ["S-210", "Saline 0.9%", "0409-4888", "A1"] ]
          })json"));
        caller = new rt::Window;
    }
    auto* grid = new u_dw(caller, QStringLiteral("dw_supplies"));
    grid->setDataObject(QStringLiteral("d_gallery_find_supplies"));
    grid->uf_set_selection_mode(QStringLiteral("s"), QStringLiteral("Supplies"), QStringLiteral("Supplies"),
        QStringLiteral("supply items"));
    rt::Message().PowerObjectParm = grid;
    return grid;
}

QWidget* findDialog()
{
    u_dw* grid = findGallerySupplies();
    grid->is_find_column_list = QStringLiteral("name/ndc");
    grid->is_find_column_1 = QStringLiteral("name");
    grid->is_find_column_2 = QStringLiteral("ndc");
    grid->is_quick_find_text = QStringLiteral("sal");
    grid->ibool_find_auto_open = true;
    return new wr_find;
}

QWidget* printZoomDialog()
{
    u_dw* grid = findGallerySupplies();
    grid->Modify(QStringLiteral(
        "DataWindow.Print.Preview=yes DataWindow.Print.Preview.Rulers=yes DataWindow.Print.Preview.Zoom=75"));
    return new wr_printzoom;
}

} // namespace

RT_GALLERY_WINDOW("wr_find", findDialog);
RT_GALLERY_WINDOW("wr_printzoom", printZoomDialog);

// The date-range dialogs over a report's range with the display option, and the
// report-criteria dialog over the demonstration database's facility (7 days) with local days
// and hours.
#include "sorvane/wr_date_range.h"
#include "sorvane/wr_new_date_range.h"
#include "sorvane/wr_rptcrit.h"

#include "util/globals.h"
#include "util_windows/GalleryDatabase.h"

namespace {

template <class Dialog> QWidget* dateRangeDialog()
{
    if (!g_date_format)
        g_date_format = QStringLiteral("mm/dd/yyyy");
    // Laid out as the application type in force reads it: the inventory application (19) passes
    // the whole title in the fourth field and a display flag only for Discrepancy Resolution.
    rt::Message().StringParm = g_app_type == 19
        ? QStringLiteral("Discrepancy Resolution,03/01/2024,03/11/2024,Discrepancy Resolution - Date Range,Y")
        : QStringLiteral("Waste,03/01/2024,03/11/2024,Y");
    return new Dialog;
}

QWidget* reportCriteriaDialog()
{
    if (!g_date_format)
        g_date_format = QStringLiteral("mm/dd/yyyy");
    galleryDemoDatabase();
    rt::Message().StringParm = QStringLiteral("Dispensing;2;6;L");
    return new wr_rptcrit;
}

} // namespace

RT_GALLERY_WINDOW("wr_date_range", dateRangeDialog<wr_date_range>);
RT_GALLERY_WINDOW("wr_new_date_range", dateRangeDialog<wr_new_date_range>);
RT_GALLERY_WINDOW("wr_rptcrit", reportCriteriaDialog);
