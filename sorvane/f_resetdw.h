#pragma once
// f_resetdw: throws away the unsaved edits of a grid's current row. Every column of the row whose
// item is DataModified gets back its original value (the value of the last retrieve or save) and
// becomes NotModified, whatever the column's type; when at least one was put back, a row that is
// DataModified or NewModified becomes NotModified. Objects are walked in the grid's object list;
// objects that are no columns are passed over. Answers 0 when the grid has no current row
// (nothing is asked of it), else 1. No message, no log.

#include <QtGlobal>

namespace gridview {
class GridView;
}

qint16 f_resetdw(gridview::GridView& grid);
