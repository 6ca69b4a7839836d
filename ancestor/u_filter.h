#pragma once
// u_filter: the filter helper of a grid (u_dw or u_dddw). It names the grid it serves (its
// registry section and class name, copied by uf_init) and holds the filter dialog's criteria rows
// for that grid, which only the dialog writes and reads. The grid owns it (uf_set_filter_helper
// creates it, uf_destroy_helpers destroys it); the grid never calls uf_init itself.

#include "ancestor/str_expression.h"

#include <QString>
#include <vector>

class u_dw;
class u_dddw;

class u_filter {
public:
    std::vector<str_expression> istr_criteria;
    QString is_section;
    QString is_class_name;

    // is_section := the grid's is_registry_section; is_class_name := its class name. Always 1.
    qint16 uf_init(const u_dw& grid);
    qint16 uf_init(const u_dddw& grid);
};
