#pragma once
// f_enabledw: protects or releases every object of a grid and paints its background, one Modify
// per object in the grid's object list, objects named in the comma-separated exclusion list
// (items trimmed, letter case counts) left alone.
//   protection switch zero          name.Background.Color=<colour>
//   otherwise, colour 0             name.Protect=<p>
//   otherwise                       name.Protect=<p> name.Background.Color=<colour>
// p is "0" when the enable switch is nonzero, "1" when it is zero or null; a null protection
// switch counts as nonzero. Modify's answers are not examined. Answers 1.

#include "platform/core/Nullable.h"

#include <QString>

namespace gridview {
class GridView;
}

qint16 f_enabledw(gridview::GridView& grid, rt::Nullable<qint16> enable,
    const rt::Nullable<QString>& exclusions, rt::Nullable<qint32> colour, rt::Nullable<qint16> protection);
