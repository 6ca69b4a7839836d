/*
 * Hands the same grid to f_change_ds_date_formats and returns its answer.
 */
#include "util/dates/f_change_dw_date_formats.h"

#include "util/dates/f_change_ds_date_formats.h"

qint16 f_change_dw_date_formats(grid::DataGrid& grid)
{
    return f_change_ds_date_formats(grid);
}
