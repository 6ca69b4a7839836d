#pragma once
// The resize layout of the child, popup and response window ancestors: a window keeps its controls
// in place as it changes size, by codes in the controls' tags, working on the change since the
// size it last laid out (no proportional scaling, one pass over the window's own controls).
//
// Per control, by kind (TypeOf), on the window's current size and the change dW, dH:
// - Grid (DataWindow), on its whole tag, exact: "dw_anc" or "dw_anc2" (main grid) gets the
//   absolute size Width = window Width - X - right margin, Height = window Height - Y - bottom
//   margin; "bottom" gets that width and moves dH down; an empty tag moves dW right and dH down;
//   any other tag, or none, stays. Every grid laid out also has the width of its "cb_end" button
//   object changed by dW (a grid without one is asked and changes nothing).
// - Command and picture buttons, on the tag code: "" or "h" move dW right, "v" dH down, any other
//   code both.
// - Static text, radio button, group box, single- and multi-line edit: "" moves both, "v" down,
//   "h" right, any other code stays.
// - Every other kind stays.
// The tag code is the tag's first character, blanks trimmed ("hv" is "h"; " v" is ""). The child
// and popup ancestors compare it as written ("H" is another code), the response ancestor
// lower-cased ("V" is "v").
// Sizes never fall below 0: a window made smaller than a main grid's position and margin leaves the
// grid 0 high or wide. Positions may become negative.
//
// A pass (resizeLayoutPass): the first one only records the window's size; a minimised window or
// one that is not resizable is left alone and the recorded size stays; otherwise the controls that
// are visible (or every control, with resizeHidden) are laid out and the new size recorded.

#include "platform/window/ControlKind.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <optional>

namespace rt {
class Window;
}

enum class TagCodeCase { AsWritten, Lower };

struct LayoutMargins {
    qint32 bottom = 0;
    qint32 right = 0;
};

struct LayoutControl {
    rt::ControlKind kind = rt::ControlKind::None;
    std::optional<QString> tag;
    QRect geometry;
};

struct LayoutResult {
    QRect geometry;
    bool widenEndButton = false; // a grid: its cb_end width changes by the width change
};

// A width or height worked out from the window's: never below 0 (see above), never past 32 bits.
inline qint32 layoutSize(qint64 computed)
{
    return static_cast<qint32>(std::clamp<qint64>(computed, 0, std::numeric_limits<qint32>::max()));
}

QString layoutTagCode(const std::optional<QString>& tag, TagCodeCase letterCase);

LayoutResult layoutControl(
    const LayoutControl& control, QSize window, QSize change, LayoutMargins margins, TagCodeCase letterCase);

// The window's layout fields, as each ancestor declares them.
struct ResizeLayoutFields {
    qint32& previousHeight;
    qint32& previousWidth;
    LayoutMargins margins;
    bool resizeHidden = false;
};

enum class LayoutPass { Recorded, Skipped, LaidOut };

// One resize event; sizeType 1 is the window being minimised.
LayoutPass resizeLayoutPass(
    rt::Window& window, qint32 sizeType, ResizeLayoutFields fields, TagCodeCase letterCase);

// What a pass reads of a real control, and how it puts a rule's answer back (the sheet's resize
// engine, ancestor/sheet/SheetResize_p.h, lays out by the same steps with its own rules).
LayoutControl layoutControlOf(const QWidget* control);
void applyLayout(
    QWidget* control, const LayoutControl& before, const LayoutResult& after, qint32 widthChange);
