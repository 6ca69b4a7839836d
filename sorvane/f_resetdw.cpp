/*
 * Restores every DataModified item of the current row from its original buffer value, then clears
 * the row's own status if anything was restored.
 */
#include "sorvane/f_resetdw.h"

#include "util/text/f_get_next_parm.h"

#include "platform/grid/DataGrid.h"
#include "platform/gridview/GridView.h"

qint16 f_resetdw(gridview::GridView& grid)
{
    const int row = grid.GetRow();
    if (row <= 0)
        return 0;
    grid::DataGrid& engine = grid.engine();
    const QString tab = QStringLiteral("\t");
    rt::Nullable<QString> list = grid.Describe(QStringLiteral("datawindow.objects"));
    bool putBack = false;
    // Every kind of column counts: leaving, say, a time column edited while the row is marked
    // unmodified would show an edit that is never saved.
    QString name = f_get_next_parm(list, tab).value_or(QString());
    while (name != list) {
        const int column = name.isEmpty() ? 0 : engine.columnNumber(name);
        if (column > 0 && engine.GetItemStatus(row, column) == grid::Status::DataModified) {
            // getItem with true reads the item's original value. The status is set after SetItem,
            // so the put-back value ends NotModified.
            engine.SetItem(row, column, engine.getItem(row, column, grid::Buffer::Primary, true));
            engine.SetItemStatus(row, column, grid::Buffer::Primary, grid::Status::NotModified);
            putBack = true;
        }
        name = f_get_next_parm(list, tab).value_or(QString());
    }
    if (putBack) {
        // Column 0 addresses the row's status. The status is only touched when a column was put
        // back, so a row with no modified items keeps its status.
        const grid::Status status = engine.GetItemStatus(row, 0);
        if (status == grid::Status::NewModified || status == grid::Status::DataModified)
            engine.SetItemStatus(row, 0, grid::Buffer::Primary, grid::Status::NotModified);
    }
    return 1;
}
