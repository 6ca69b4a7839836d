// A sheet's stored placement ("windowposition", "windowsize" in its registry section), as anyone
// with access to the registry may have written it: reading it never crashes, a pair read back
// from what the close step writes is the pair written, and nothing at or below 0 is ever applied.
#include "ancestor/sheet/SheetPlacement_p.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const PlacementPair pair = parsePlacementPair(text);
    const Placement now { 5, 5, 5, 5 };
    const Placement applied = placementToApply(now, pair, pair);
    if ((applied.x != now.x && applied.x <= 0) || (applied.width != now.width && applied.width <= 0))
        std::abort();
    const PlacementWrites writes
        = placementToSave(now, { pair.first, pair.second, pair.first, pair.second }, true);
    if (writes.position) {
        const PlacementPair back = parsePlacementPair(*writes.position);
        if (back.first != pair.first || back.second != pair.second)
            std::abort();
    }
    return 0;
}
