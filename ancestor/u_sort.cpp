/*
 * Keeps the grid's sort as parallel column and direction lists. uf_read_sort fills them once from
 * the grid's sort property and copies them as the initial sort; uf_build_sort reorders them for a
 * pressed column and re-sorts the grid from them. Positions are 1-based: is_column[i - 1] pairs
 * with helperlists::at(is_direction, i).
 */
#include "ancestor/u_sort.h"

#include "ancestor/HelperLists.h"
#include "ancestor/u_dw.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/ObjectIdentity.h"
#include "util/text/f_get_next_parm.h"

qint16 u_sort::uf_read_sort(u_dw& grid)
{
    is_section = grid.is_registry_section;
    is_class_name = rt::ClassName(&grid);
    is_initial_sort
        = rt::Trim(grid.engine().property(QStringLiteral("datawindow.table.sort")).value_or(QString()));
    rt::Nullable<QString> rest = is_initial_sort;
    // Worked: "qty A, id D" yields item "qty A" with rest "id D", then item "id D" and an empty
    // rest, which ends the loop, giving columns qty and id with directions a and d; an empty or
    // missing sort text leaves both lists as they were.
    while (rest && !rest->isEmpty()) {
        rt::Nullable<QString> item = rt::Trim(f_get_next_parm(rest, QStringLiteral(",")).value_or(QString()));
        rest = rt::Trim(rest.value_or(QString()));
        // The column ends at the first blank, and whatever follows in the item becomes the
        // direction, so an item "qty" on its own gets "a".
        const QString column = rt::Trim(f_get_next_parm(item, QStringLiteral(" ")).value_or(QString()));
        QString direction = rt::Trim(rt::Lower(item.value_or(QString())));
        if (direction.isEmpty())
            direction = QStringLiteral("a");
        // Entries are appended after any already present; the lists are not cleared first.
        const qsizetype n = is_column.size() + 1;
        helperlists::setAt(is_column, n, column);
        helperlists::setAt(is_direction, n, direction);
    }
    is_initial_column = is_column;
    is_initial_direction = is_direction;
    return 1;
}

// Worked with columns qty, id and directions a, d: pressing id finds it at 2, shifts qty to 2 and
// puts id first with "a", so its "d" is lost; pressing qty while it is first flips "a" to "d"
// without a shift; pressing price, which is not listed, shifts both down and gives price, qty, id.
qint16 u_sort::uf_build_sort(const QString& column, u_dw& grid)
{
    QString dir = QStringLiteral("a");
    const qsizetype count = is_column.size();
    qsizetype pos = 0;
    if (count > 0) {
        bool found = false;
        for (qsizetype i = 1; i <= count; ++i) {
            if (is_column[i - 1] != column)
                continue;
            found = true;
            if (i == 1)
                dir = rt::Lower(helperlists::at(is_direction, 1)) == u"a" ? QStringLiteral("d")
                                                                          : QStringLiteral("a");
            else
                pos = i - 1;
            break;
        }
        // A column not in the list sets pos to count, so the shift below makes room for one more
        // entry; a column already first leaves pos at 0 and nothing shifts.
        if (pos == 0 && !found)
            pos = count;
        // Copying from the back toward the front moves each entry before its slot is overwritten;
        // the pressed column's old slot at pos + 1 receives the entry above it, which removes the
        // duplicate.
        for (qsizetype j = pos; j >= 1; --j) {
            helperlists::setAt(is_column, j + 1, is_column[j - 1]);
            helperlists::setAt(is_direction, j + 1, helperlists::at(is_direction, j));
        }
    }
    // On an empty list this adds the only entry, ascending.
    helperlists::setAt(is_column, 1, column);
    helperlists::setAt(is_direction, 1, dir);

    QStringList terms;
    for (qsizetype i = 1; i <= is_column.size(); ++i)
        terms << is_column[i - 1] + u' ' + helperlists::at(is_direction, i);
    // Worked: columns id, qty with directions a, a give "id a, qty a".
    grid.SetSort(terms.join(QStringLiteral(", ")));
    grid.Sort();
    grid.GroupCalc();
    return 1;
}
