/*
 * Adapts a DataGrid to the shared rewrite by passing its Describe and Modify as callbacks, and
 * drops Modify's answer.
 */
#include "util/dates/f_change_ds_date_formats.h"

#include "util/dates/GridDateFormatRewrite.h"

#include "platform/grid/DataGrid.h"

qint16 f_change_ds_date_formats(grid::DataGrid& grid)
{
    rewriteGridDateFormats([&grid](const QString& request) { return grid.Describe(request); },
        [&grid](const QString& assignment) { grid.Modify(assignment); });
    return 1;
}
