#pragma once
// f_change_dw_date_formats: the date-format rewrite of f_change_ds_date_formats on the grid of
// a DataWindow control (its engine), with the same rules. Always answers 1.

#include <QtGlobal>

namespace grid {
class DataGrid;
}

qint16 f_change_dw_date_formats(grid::DataGrid& grid);
