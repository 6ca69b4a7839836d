/*
 * Moves and resizes a window's controls when the window changes size. resizeLayoutPass takes the
 * size change since the last pass, reads each control's kind, tag and geometry into a
 * LayoutControl, picks a rule by control kind, and applies only the geometry that differs. Grids
 * stretch or follow the edges according to their tag; buttons and edit fields move according to
 * the first character of their tag. A grid also has its end button widened by the width change.
 */
#include "ancestor/ResizeLayout_p.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/TextFunctions.h"
#include "platform/gridview/GridView.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Window.h"

#include <algorithm>

namespace {

using rt::ControlKind;

// A grid tagged dw_anc or dw_anc2 fills the space to the right and bottom margins. One tagged
// bottom stretches its width and moves down by the height change. A present but empty tag moves it
// by the whole change, and any other tag or no tag leaves it in place. Every grid still gets its
// end button widened.
LayoutResult gridRule(const LayoutControl& c, QSize window, QSize change, LayoutMargins margins)
{
    QRect g = c.geometry;
    const QString tag = c.tag.value_or(QString());
    // The width is computed in 64 bits before layoutSize, so a large x or margin cannot overflow
    // the qint32 difference.
    const qint32 stretchedWidth = layoutSize(qint64(window.width()) - g.x() - margins.right);
    if (c.tag && (tag == QLatin1String("dw_anc") || tag == QLatin1String("dw_anc2"))) {
        g.setSize(QSize(stretchedWidth, layoutSize(qint64(window.height()) - g.y() - margins.bottom)));
    } else if (c.tag && tag == QLatin1String("bottom")) {
        g.setWidth(stretchedWidth);
        g.moveTop(g.y() + change.height());
    } else if (c.tag && tag.isEmpty()) {
        g.moveTo(g.x() + change.width(), g.y() + change.height());
    }
    return { g, true };
}

LayoutResult buttonRule(const LayoutControl& c, QSize change, const QString& code)
{
    QRect g = c.geometry;
    // For buttons, an empty code or h moves horizontally and v moves vertically; any other code
    // moves both ways.
    if (code.isEmpty() || code == QLatin1String("h"))
        g.moveLeft(g.x() + change.width());
    else if (code == QLatin1String("v"))
        g.moveTop(g.y() + change.height());
    else
        g.moveTo(g.x() + change.width(), g.y() + change.height());
    return { g, false };
}

LayoutResult fieldRule(const LayoutControl& c, QSize change, const QString& code)
{
    QRect g = c.geometry;
    // Unlike buttons, fields move both ways on an empty code, and an unknown code leaves them
    // where they are.
    if (code.isEmpty())
        g.moveTo(g.x() + change.width(), g.y() + change.height());
    else if (code == QLatin1String("v"))
        g.moveTop(g.y() + change.height());
    else if (code == QLatin1String("h"))
        g.moveLeft(g.x() + change.width());
    return { g, false };
}

void widenEndButton(QWidget* control, qint32 widthChange)
{
    auto* grid = qobject_cast<gridview::GridView*>(control);
    if (!grid)
        return;
    // The answer is taken as it comes: "!" or "?" for a grid without the button read as 0, and the
    // Modify that names a missing object changes nothing.
    const qint64 width = qint64(rt::Long(grid->Describe(QStringLiteral("cb_end.width")))) + widthChange;
    grid->Modify(QStringLiteral("cb_end.width=%1").arg(width));
}

} // namespace

LayoutControl layoutControlOf(const QWidget* control)
{
    return { rt::TypeOf(control), rt::Tag(control),
        QRect(rt::X(control), rt::Y(control), rt::Width(control), rt::Height(control)) };
}

void applyLayout(QWidget* control, const LayoutControl& before, const LayoutResult& after, qint32 widthChange)
{
    // Move and Resize are called only when the rule changed the geometry.
    if (after.geometry != before.geometry) {
        rt::Move(control, after.geometry.x(), after.geometry.y());
        rt::Resize(control, after.geometry.width(), after.geometry.height());
    }
    if (after.widenEndButton)
        widenEndButton(control, widthChange);
}

QString layoutTagCode(const std::optional<QString>& tag, TagCodeCase letterCase)
{
    if (!tag)
        return {};
    // Only the first character counts, trimmed, so a tag starting with a space gives the empty
    // code; e.g. " v" is read as empty, not as v.
    const QString code = rt::Trim(rt::Left(*tag, 1));
    return letterCase == TagCodeCase::Lower ? rt::Lower(code) : code;
}

LayoutResult layoutControl(
    const LayoutControl& control, QSize window, QSize change, LayoutMargins margins, TagCodeCase letterCase)
{
    switch (control.kind) {
    case ControlKind::DataWindow:
        return gridRule(control, window, change, margins);
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
        return buttonRule(control, change, layoutTagCode(control.tag, letterCase));
    case ControlKind::StaticText:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
    case ControlKind::SingleLineEdit:
    case ControlKind::MultiLineEdit:
        return fieldRule(control, change, layoutTagCode(control.tag, letterCase));
    default:
        return { control.geometry, false };
    }
}

LayoutPass resizeLayoutPass(
    rt::Window& window, qint32 sizeType, ResizeLayoutFields fields, TagCodeCase letterCase)
{
    // A zero previous height means no size has been recorded yet: this pass only reads the
    // window's size and lays out nothing.
    if (fields.previousHeight == 0) {
        fields.previousHeight = window.Height();
        fields.previousWidth = window.Width();
        return LayoutPass::Recorded;
    }
    // A size type of 1, or a window that cannot be resized, moves nothing and leaves the stored
    // size as it was.
    if (sizeType == 1 || !window.Resizable())
        return LayoutPass::Skipped;

    const QSize now(window.Width(), window.Height());
    // E.g. a stored 800x600 and a current 900x650 give a change of 100x50: a bottom-tagged grid at
    // x 10 with a right margin of 10 becomes 880 wide and moves down 50.
    const QSize change(now.width() - fields.previousWidth, now.height() - fields.previousHeight);
    for (QWidget* control : window.Control()) {
        if (control->isHidden() && !fields.resizeHidden) // its own Visible, not the window's
            continue;
        const LayoutControl before = layoutControlOf(control);
        applyLayout(
            control, before, layoutControl(before, now, change, fields.margins, letterCase), change.width());
    }
    // The new size becomes the base for the next pass's change.
    fields.previousHeight = now.height();
    fields.previousWidth = now.width();
    return LayoutPass::LaidOut;
}
