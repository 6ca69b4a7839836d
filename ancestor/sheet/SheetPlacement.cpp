/*
 * Turns the stored "X;Y" and "Width;Height" texts into numbers, merges them into the sheet's
 * current placement, and works out which texts need writing again at close.
 */
#include "ancestor/sheet/SheetPlacement_p.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

namespace {

qint32 numberPart(rt::Nullable<QString>& list)
{
    // The list is passed on by reference, so the second call reads what the first left after its
    // ";".
    const rt::Nullable<QString> part = f_get_next_parm(list, QStringLiteral(";"));
    if (!part || !rt::IsNumber(*part))
        return 0;
    return rt::Long(*part);
}

qint32 applied(qint32 current, qint32 stored)
{
    // For example, with current 100, a stored 250 gives 250, and a stored 0 or -5 keeps 100.
    return stored > 0 && stored != current ? stored : current;
}

} // namespace

PlacementPair parsePlacementPair(const QString& stored)
{
    rt::Nullable<QString> list = rt::Trim(stored);
    // Blank or spaces-only text gives 0;0, which placementToApply ignores.
    if (list->isEmpty())
        return {};
    PlacementPair pair;
    pair.first = numberPart(list);
    pair.second = numberPart(list);
    return pair;
}

Placement placementToApply(const Placement& current, PlacementPair position, PlacementPair size)
{
    return { applied(current.x, position.first), applied(current.y, position.second),
        applied(current.width, size.first), applied(current.height, size.second) };
}

PlacementWrites placementToSave(const Placement& saved, const Placement& now, bool normalState)
{
    PlacementWrites writes;
    if (saved.width <= 0 || !normalState)
        return writes;
    // For example, saved 10;20 and now 10;25 writes position "10;25" and leaves size unset.
    if (now.x != saved.x || now.y != saved.y)
        writes.position = QString::number(now.x) + u';' + QString::number(now.y);
    if (now.width != saved.width || now.height != saved.height)
        writes.size = QString::number(now.width) + u';' + QString::number(now.height);
    return writes;
}
