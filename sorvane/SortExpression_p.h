#pragma once
// The sort dialog's OK step without its window: sort rows checked and joined into one sort
// expression, "name a, qty d". Every row needs a column, and no column may stand in two rows (the
// failing row is the first of the two); an empty order becomes "a", also in rows above a row that
// then fails. Names enter as the rows hold them: they are picked from the grid's own columns, and
// replayed rows were checked against them (CriteriaText_p.h). Nothing here throws.

#include "sorvane/CriteriaText_p.h"

#include <QString>
#include <vector>

namespace criteria {

struct SortBuild {
    int status = 1;
    QString message;
    int row = 0; // the failing row (1-based); after success one past the last row
    QString expression;
    std::vector<int> defaultedRows; // rows whose empty order became "a"
};

SortBuild buildSort(const std::vector<SortRow>& rows);

} // namespace criteria
