// The grid control while it retrieves many rows: the rows read so far and the display that
// counts them and offers to cancel.
#include "platform/grid/Definition.h"
#include "platform/gridview/GridView.h"
#include "platform/gridview/RetrieveProgress.h"
#include "platform/window/GalleryRegistry.h"

namespace {

// Builds a 12-row grid and shows the retrieval display over it with a large row count, although no
// retrieval runs.
QWidget* retrievingGrid()
{
    const QString name = QStringLiteral("d_gallery_retrieving");
    if (!grid::DefinitionRegistry::find(name)) {
        QByteArray rows;
        // Row i becomes [i, "Supply 1000+i", "7i.25"], with a comma before every row but the first
        // so the JSON array stays valid. For example, i = 3 gives ,[3, "Supply 1003", "21.25"].
        for (int i = 1; i <= 12; ++i)
            rows += QStringLiteral("%1[%2, \"Supply %3\", \"%4.25\"]")
                        .arg(i > 1 ? "," : "")
                        .arg(i)
                        .arg(1000 + i)
                        .arg(i * 7)
                        .toUtf8();
        // The generated rows are spliced between the "rows": [ of the raw text and the closing
        // "]}".
        grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
          "name": "d_gallery_retrieving",
          "datawindow": { "header.height": "24" },
          "objects": [
            { "type": "column", "name": "id", "coltype": "number", "properties": { "width": "70" } },
            { "type": "column", "name": "name", "coltype": "char(30)", "properties": { "width": "180" } },
            { "type": "column", "name": "qty", "coltype": "decimal(2)", "properties": { "format": "#,##0.00", "width": "100" } },
            { "type": "text", "name": "id_t", "band": "header", "properties": { "text": "Id" } },
            { "type": "text", "name": "name_t", "band": "header", "properties": { "text": "Name" } },
            { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Quantity" } }
          ],
          "rows": [)json"
            + rows + "]}"));
    }
    auto* view = new gridview::GridView;
    view->setDataObject(name);
    view->setWindowTitle(QStringLiteral("Supplies"));
    view->resize(400, 300);
    // Only display is called, so no event filter is installed and input still reaches the grid.
    // Once the display is shown, each resize of the viewport places it again.
    view->retrieveProgress()->display(126500);
    return view;
}

} // namespace

RT_GALLERY_WINDOW("w_grid_retrieving", retrievingGrid);
