#pragma once
// The progress display of long processes: a one-row grid (definition dtb_progress) whose real
// column "pct" holds the share done and whose rectangle "bar" grows across the width of "pct".
//
// Rules kept:
// - Opening inserts the one row, reads "pct.width pct.x pct.y" once (the bar's full width and
//   place) and puts the empty bar there.
// - setRatio(r): a ratio above 1 changes nothing and answers -1. Otherwise, with drawing off,
//   pct := r; from r >= 0.49 on, a black "pct" text turns white (and never back); the bar's
//   width becomes Integer(r x full width), the product formed in single precision and cut
//   toward zero; then drawing is switched on again, so one update draws once. Ratios below 0
//   are not guarded: the bar gets no width to draw.

#include "platform/gridview/GridView.h"

namespace gridview {

class ProgressGrid : public GridView {
    Q_OBJECT
public:
    explicit ProgressGrid(QWidget* parent = nullptr);

    int setRatio(double ratio);
    int barWidth() const { return m_barWidth; } // the full width, read at opening

private:
    int m_barWidth = 0;
};

} // namespace gridview
