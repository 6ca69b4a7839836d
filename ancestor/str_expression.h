#pragma once
// One criteria row of the filter dialog: the parts of one comparison and how it joins the next.
// The dialog keeps its rows for a grid in that grid's filter helper (u_filter::istr_criteria) and
// saves them in the registry, each field followed by ";;".

#include <QString>

struct str_expression {
    QString left_paren;
    QString column;
    QString oper;
    QString value;
    QString right_paren;
    QString and_or;
};
