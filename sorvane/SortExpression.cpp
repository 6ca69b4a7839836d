/*
 * Walks the rows in order. For each row it checks for a column, then for a duplicate, then appends
 * "column order". Example: {name,""},{qty,"d"} gives "name a, qty d", defaultedRows {1} and row 3.
 */
#include "sorvane/SortExpression_p.h"

namespace criteria {

SortBuild buildSort(const std::vector<SortRow>& rows)
{
    SortBuild b;
    const int count = int(rows.size());
    for (int i = 1; i <= count; ++i) {
        const SortRow& r = rows[std::size_t(i - 1)];
        b.row = i;
        if (r.column.isEmpty()) {
            b.status = 0;
            b.message = QStringLiteral("Please select a field.");
            return b;
        }
        // Every row is compared with every other, so a duplicate pair is reported at whichever of
        // the two comes first.
        for (int j = 1; j <= count; ++j) {
            if (j != i && rows[std::size_t(j - 1)].column == r.column) {
                b.status = 0;
                b.message = QStringLiteral("A field may only appear once within a sort expression.");
                return b;
            }
        }
        QString order = r.order;
        if (order.isEmpty()) {
            order = QStringLiteral("a");
            b.defaultedRows.push_back(i);
        }
        if (!b.expression.isEmpty())
            b.expression += QStringLiteral(", ");
        b.expression += r.column + u' ' + order;
    }
    b.row = count + 1;
    return b;
}

} // namespace criteria
