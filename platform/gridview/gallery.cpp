// The grid control in the gallery: a few demonstration rows with header texts, a sort button in
// the header band, a computed field with a display format and one selected row.
#include "platform/grid/Definition.h"
#include "platform/gridview/GridView.h"
#include "platform/window/GalleryRegistry.h"

namespace {

const char* kSampleJson = R"json({
  "name": "d_gallery_grid",
  "datawindow": { "header.height": "24" },
  "objects": [
    { "type": "column", "name": "lotnumber", "coltype": "char(20)", "properties": { "width": "110" } },
    { "type": "column", "name": "expirationdate", "coltype": "date",
      "properties": { "format": "yyyy-mm-dd", "width": "110" } },
    { "type": "column", "name": "qty", "coltype": "decimal(2)", "properties": { "format": "#,##0.00", "width": "90" } },
    { "type": "compute", "name": "c_value", "expression": "qty * 2.5",
      "properties": { "format": "#,##0.00", "width": "90" } },
    { "type": "text", "name": "lotnumber_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "expirationdate_t", "band": "header", "properties": { "text": "Expires" } },
    { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Quantity" } },
    { "type": "text", "name": "c_value_t", "band": "header", "properties": { "text": "Value" } },
    { "type": "button", "name": "cb_end", "band": "header",
      "properties": { "text": "Sort", "x": "404", "width": "70" } }
  ],
  "rows": [
    ["L-1001", "2027-03-31", "12.5"], ["L-1002", "2026-12-31", "1250"], ["L-1003", null, "0.75"],
    ["L-1004", "2028-01-15", "42"], ["L-1005", "2027-07-01", null]
  ]
})json";

QWidget* sampleGrid()
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("d_gallery_grid")))
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kSampleJson)));
    auto* view = new gridview::GridView;
    view->setDataObject(QStringLiteral("d_gallery_grid"));
    view->engine().SelectRow(2, true);
    view->SetRow(2);
    view->setWindowTitle(QStringLiteral("Lots"));
    view->resize(480, 190);
    return view;
}

// The same grid in print preview, at 75 percent with rulers. The page shows what paper gets: a
// sheet hides its grid's end button before it prints, so the preview hides it too.
QWidget* samplePrintPreview()
{
    auto* view = static_cast<gridview::GridView*>(sampleGrid());
    view->Modify(
        QStringLiteral("cb_end.visible=0 DataWindow.Print.Preview.Zoom=75 DataWindow.Print.Preview = yes "
                       "DataWindow.Print.Preview.rulers = yes"));
    view->setWindowTitle(QStringLiteral("Lots - Print Preview"));
    view->resize(560, 460);
    return view;
}

} // namespace

RT_GALLERY_WINDOW("w_grid_sample", sampleGrid);
RT_GALLERY_WINDOW("w_grid_print_preview", samplePrintPreview);
