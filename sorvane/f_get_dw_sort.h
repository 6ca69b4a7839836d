#pragma once
// f_get_dw_sort: the sort clause of a grid's syntax, the text between ` sort="` (exact, blank in
// front) and the next double quote, less its last character: the engine writes every term with
// a blank behind it ("item A due D "), and that blank is what is cut. No clause, no closing
// quote, or an empty clause: "". Reads only.

#include <QString>

namespace gridview {
class GridView;
}

QString f_get_dw_sort(const gridview::GridView& grid);
// The same rule on a syntax text.
QString sortClauseOf(const QString& syntax);
