#pragma once
// f_dwgetobjects / f_dwchild_getobjects: the objects of a grid (or of a drop-down column's child
// grid) that pass a type, band and visibility filter, each with its tag text or its name.
// - The object list is Describe("datawindow.objects") split at tabs; an empty piece ends the scan.
// - Per object, stopping at the first test that excludes: visibility "visible" needs ".visible"
//   exactly "1"; a type or band filter other than "*" (or null) must equal ".type" / ".band";
//   result mode "tag" reads ".tag", where "?" and empty exclude the object; any other mode lists
//   the name as its own tag. Comparisons are exact.
// - Elements 1..n of the two lists are written by index; the lists are never cleared or cut, so
//   elements above n keep what they held. Answers n. Positions are size types, so object lists of
//   any length are split correctly.

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringList>

namespace grid {
class DataGrid;
}
namespace gridview {
class GridView;
}

qint32 f_dwgetobjects(const gridview::GridView& grid, QStringList& names, QStringList& tags,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& band,
    const rt::Nullable<QString>& visibility, const rt::Nullable<QString>& mode);
qint32 f_dwchild_getobjects(const grid::DataGrid& child, QStringList& names, QStringList& tags,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& band,
    const rt::Nullable<QString>& visibility, const rt::Nullable<QString>& mode);
