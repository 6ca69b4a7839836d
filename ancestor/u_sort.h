#pragma once
// u_sort: the sort helper of a grid (u_dw). It keeps the grid's sort as a list of columns, most
// significant first, each with a direction ("a" ascending, "d" descending; a direction read from
// the grid that is neither stays as read, in lower case), and re-sorts the grid when a header
// button is pressed. The sort dialog reads and writes the lists too, and reads the grid's initial
// sort to tell whether a sort is the default one.
//
// Rules kept:
// - uf_read_sort (once, on a new object) copies the grid's registry section and class name, takes
//   the grid's sort text ("qty A, id D"): items separated by ","; in an item the column is the text
//   up to the first blank, the direction the rest, trimmed and lower-cased, "a" when empty. It
//   appends them to the lists and keeps copies as the initial sort.
// - uf_build_sort(column): a column not in the list goes to the front ascending and the list
//   grows; a column further down moves to the front ascending (its old direction is dropped); the
//   front column pressed again turns "a" into "d" and anything else into "a". Columns compare
//   exactly (case matters). The grid is then sorted by "col dir, col dir, ...", Sort and GroupCalc;
//   a column the grid does not know still enters the list (the grid's sort then fails, unseen).
// The grid owns the object (uf_set_sort_helper creates it, uf_destroy_helpers destroys it).

#include <QString>
#include <QStringList>

class u_dw;

class u_sort {
public:
    QString is_section;
    QString is_class_name;
    QStringList is_column;
    QStringList is_direction;
    QString is_initial_sort;
    QStringList is_initial_column;
    QStringList is_initial_direction;

    // Always 1.
    qint16 uf_read_sort(u_dw& grid);
    qint16 uf_build_sort(const QString& column, u_dw& grid);
};
