/*
 * Copies the served grid's registry section and class name into the filter helper; the u_dw and
 * u_dddw overloads do the same and return 1.
 */
#include "ancestor/u_filter.h"

#include "ancestor/u_dddw.h"
#include "ancestor/u_dw.h"
#include "platform/object/ObjectIdentity.h"

qint16 u_filter::uf_init(const u_dw& grid)
{
    is_section = grid.is_registry_section;
    is_class_name = rt::ClassName(&grid);
    return 1;
}

qint16 u_filter::uf_init(const u_dddw& grid)
{
    is_section = grid.is_registry_section;
    is_class_name = rt::ClassName(&grid);
    return 1;
}
