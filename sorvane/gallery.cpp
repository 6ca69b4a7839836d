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

// The date-range dialogs over a waste report's range with the display option, and the
// report-criteria dialog over the demonstration database's facility (7 days) with local days
// and hours.
#include "sorvane/wr_date_range.h"
#include "sorvane/wr_new_date_range.h"
#include "sorvane/wr_rptcrit.h"

#include "util/globals.h"
#include "util/windows/GalleryDatabase.h"

namespace {

template <class Dialog> QWidget* dateRangeDialog()
{
    if (!g_date_format)
        g_date_format = QStringLiteral("mm/dd/yyyy");
    rt::Message().StringParm = QStringLiteral("Waste,03/01/2024,03/11/2024,Y");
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
