#pragma once
// A sheet's placement in its registry section, free of widgets: "windowposition" holds X;Y and
// "windowsize" Width;Height, each as decimal integers.
//
// Reading (parsePlacementPair): the text is trimmed and split at the first ";" (f_get_next_parm);
// each part counts only when it is a number, and each is judged on its own ("abc;7" gives only the
// second, "2500" only the first). A part that is missing or no number reads as 0, and the sheet
// applies only values above 0 that differ from its own (placementToApply).
//
// Saving at close (placementToSave): only once a placement was recorded (saved width above 0)
// and while the sheet is in its normal state; the position is written when X or Y moved, the
// size when Width or Height changed.

#include <QString>
#include <optional>

struct PlacementPair {
    qint32 first = 0;
    qint32 second = 0;
};

struct Placement {
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
};

PlacementPair parsePlacementPair(const QString& stored);

// The placement after the stored values that count were applied to `current`.
Placement placementToApply(const Placement& current, PlacementPair position, PlacementPair size);

struct PlacementWrites {
    std::optional<QString> position;
    std::optional<QString> size;
};

PlacementWrites placementToSave(const Placement& saved, const Placement& now, bool normalState);
