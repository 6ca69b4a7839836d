#pragma once
// The error window's detail grids in tests: an item of row 1 as text, numbers without decimals,
// "<null>" for a null.

#include "ancestor/u_dw.h"

#include "platform/grid/DataGrid.h"

#include <QString>

inline QString item(const u_dw* grid, const char* column)
{
    const QString name = QString::fromLatin1(column);
    if (auto text = grid->engine().GetItemString(1, name))
        return *text;
    if (auto number = grid->engine().GetItemNumber(1, name))
        return QString::number(*number, 'f', 0);
    return QStringLiteral("<null>");
}
