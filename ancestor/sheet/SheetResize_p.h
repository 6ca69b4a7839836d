#pragma once
// The sheet's resize engine, by the rules of its controls' tags (the child, popup and response
// ancestors use the smaller rule set of ancestor/ResizeLayout_p.h, through the same control model).
// Incremental: each handled resize adds the change of the sheet's Height (dH) and Width (dW) since
// the last handled one, whole or halved, to the controls that ask for it.
//
// Resize code, from the trimmed tag, first match: "hv", "vw", "v", "ht", "h" (by prefix, letter
// case counts), else "". So "vwx" is "vw", "va" "v", "hq" "h", " v" "v"; "w", "V" or "bottom"
// give "".
// Half share: the change divided by 2, truncated toward zero (7 -> 3, -7 -> -3, 1 -> 0).
//
// Rules by kind (right: X += dW, down: Y += dH, wider: Width += dW, taller: Height += dH):
// - Grid (DataWindow): trimmed tag "dddw" stays; a tag starting "dwbutton" moves by the rest of
//   the tag taken whole ("" stays, "h" right, "v" down, anything else down and right); any other
//   grid by its tag as stored: "dw_anc"/"dw_anc2" reach down to the bottom margin and across to
//   the right margin; "bottom" reaches the right margin and moves down; "top" reaches the right
//   margin; "" moves right and down; "last" grows taller and reaches the right margin; "h" moves
//   right; "w.5h" grows by half dW and by dH; "x.5w.5h" moves and widens by half dW and reaches
//   the bottom margin; anything else (a null tag too) stays. Each of these has its "cb_end" button widened
//   by dW; "dddw" and "dwbutton" grids do not.
// - CommandButton, PictureButton, OLE control: "" or "h" right, "v" down, any other code both. An
//   OLE control's whole tag (as stored) "h.5" moves half right, "h.5v" half right and down,
//   "h.5v.5" half right and half down.
// - StaticText: whole tag "h.5" half right; then "h" right, "v" down, "hv" both, others stay.
// - CheckBox, RadioButton, GroupBox, SingleLineEdit: "h", "v", "hv" as above, others stay.
// - MultiLineEdit: the same, and "vw" down and wider.
// - Picture: the same, "vw" down and wider, "ht" taller.
// - Rectangle: the same, "vw" down and wider, "ht" taller and right.
// - Tab: tag (as stored) "bottom" reaches the right margin and moves down; another tag reaches
//   both margins; a null tag stays.
// - User object and every other kind: unchanged (the sheet's hook lays out user objects).
// Geometry is int; sizes never fall below 0 (positions may become negative).

#include "ancestor/ResizeLayout_p.h"

#include <QList>

QString sheetResizeCode(const std::optional<QString>& tag);
qint32 halfShare(qint32 change);

struct SheetLayoutInput {
    QSize sheet; // the sheet's Width and Height now
    QSize change; // dW, dH
    LayoutMargins margins; // kept below and right of the main grids and tabs
};

LayoutResult layoutSheetControl(const LayoutControl& control, const SheetLayoutInput& in);

// The margins taken at the first resize, against the sheet's recorded size `last`: while the
// sheet's grid is hidden, from the last Tab whose tag is not "bottom" (a null tag does not
// qualify); when that leaves the bottom margin 0, both from the grid.
LayoutMargins firstResizeMargins(
    QSize last, const QList<LayoutControl>& controls, bool gridVisible, const QRect& grid);
