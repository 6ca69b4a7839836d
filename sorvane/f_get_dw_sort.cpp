/*
 * Cuts the sort clause out of a grid's syntax text.
 */
#include "sorvane/f_get_dw_sort.h"

#include "platform/grid/DataGrid.h"
#include "platform/gridview/GridView.h"

QString sortClauseOf(const QString& syntax)
{
    const QString marker = QStringLiteral(" sort=\"");
    const qsizetype open = syntax.indexOf(marker);
    if (open < 0)
        return QString();
    const qsizetype start = open + marker.size();
    const qsizetype end = syntax.indexOf(u'"', start);
    if (end <= start)
        return QString();
    // Example: ` sort="item A due D "` puts start at "i" and end at the closing quote; end - start
    // - 1 drops the trailing blank, giving "item A due D".
    return syntax.mid(start, end - start - 1);
}

QString f_get_dw_sort(const gridview::GridView& grid)
{
    return sortClauseOf(grid.engine().syntax());
}
