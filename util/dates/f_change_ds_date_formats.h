#pragma once
// f_change_ds_date_formats: rewrites the date formats of a grid in memory to the workstation's
// short date pattern g_date_format; the stored definition is never touched. Always answers 1.
//
// Every object of "datawindow.objects" (up to the first empty name) that is a column of type
// date or datetime, or a computed field, has four properties described, lowered and, when the
// replacement changed them, written back with Modify:
//   format          "mm/dd/yyyy" -> g_date_format, then "[shortdate]" -> g_date_format + " "
//   edit.format     "mm/dd/yyyy" -> g_date_format
//   editmask.mask   "mm/dd/yyyy" -> g_date_format
//   Expression      "mm/dd/yyyy" -> g_date_format
// Each value is written inside single quotes with every "'" escaped as "~'", in all four
// properties: an unescaped quote would end the value early, the grid would refuse the Modify
// and the format would silently stay as it was. The lowered text is what is written back.

#include <QtGlobal>

namespace grid {
class DataGrid;
}

qint16 f_change_ds_date_formats(grid::DataGrid& grid);
