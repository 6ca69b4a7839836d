// The sheet's resize event: the engine's frame around the per-control rules of
// ancestor/sheet/SheetResize_p.h.
//
// The engine measures the sheet by its own area, where its controls stand (the widget inside the
// MDI sub-window): the sub-window's frame, which Qt takes away while a sheet is maximized, would
// otherwise put margins taken in one state off by the frame in the other. The design size of a
// "layered" sheet is in the same units.
#include "ancestor/sheet/SheetResize_p.h"
#include "ancestor/w_sheet_anc.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/ControlSupport.h"

namespace {

bool appTypeIs(qint32 type)
{
    return g_app_type && *g_app_type == type;
}

} // namespace

void w_sheet_anc::resize(qint32 sizetype, qint32 newwidth, qint32 newheight)
{
    rt::Window::resize(sizetype, newwidth, newheight);
    il_delta_height = 0;
    il_delta_width = 0;
    if (il_home_x == 0 && appTypeIs(28)) {
        if (!ib_restoring_position) {
            Move(1, 1);
            il_home_x = 1;
            il_home_y = 1;
        } else {
            il_home_x = X();
            il_home_y = Y();
        }
        il_home_width = Width();
        il_home_height = Height();
    }
    if (ib_restoring_position)
        return;
    // A sheet without an area of its own is not laid out: a sub-window first shown minimized
    // (the scanner window that meets a message box while it opens) gives its content no height,
    // and tells of it once more as it is restored, in its normal state. Laid out then, the
    // controls would shrink to nothing and be measured from there for good.
    const bool noArea = size().isEmpty();
    if (il_last_height == 0 && !noArea) {
        firstResize();
        // A layered sheet recorded its design size: it is laid out for the size it already has
        // at once, as for the resize that follows its opening (a maximized sheet may get none).
        if (QSize(il_last_width, il_last_height) == size())
            return;
    }
    if (appTypeIs(28))
        rt::post_event(this, "ue_reset_window_properties");
    if (sizetype == 1) {
        if (!ib_allow_minimize)
            rt::post_event(this, "ue_fix_windows");
        return;
    }
    if (!Resizable() || noArea)
        return;

    const QSize area = size();
    const SheetLayoutInput in { area, QSize(area.width() - il_last_width, area.height() - il_last_height),
        { il_grid_bottom_margin, il_grid_right_margin } };
    il_delta_height = in.change.height();
    il_delta_width = in.change.width();
    for (QWidget* control : Control()) {
        if (control->isHidden() && !ib_resize_hidden) // its own Visible, not the sheet's
            continue;
        const LayoutControl before = layoutControlOf(control);
        if (before.kind == rt::ControlKind::UserObject) {
            rt::trigger_event(this, "ue_resize_user_object", QStringLiteral("userobject"),
                rt::ClassName(control), before.tag ? rt::Trim(*before.tag) : QString(), il_delta_height,
                il_delta_width);
            continue;
        }
        applyLayout(control, before, layoutSheetControl(before, in), in.change.width());
    }
    il_last_height = area.height();
    il_last_width = area.width();
}

void w_sheet_anc::firstResize()
{
    // A maximized (or minimized) sheet is not moved: a move would give it back its normal state.
    if (g_app_type && *g_app_type != 28 && windowStateProperty() == rt::WindowState::Normal)
        Move(1, 1);
    if (is_window_style == u"layered" && il_design_height > 0 && il_design_width > 0) {
        il_last_height = il_design_height;
        il_last_width = il_design_width;
    } else {
        il_last_height = height();
        il_last_width = width();
    }
    QList<LayoutControl> controls;
    for (QWidget* control : Control())
        controls.append(layoutControlOf(control));
    const LayoutMargins margins = firstResizeMargins(QSize(il_last_width, il_last_height), controls,
        !dw_anc->isHidden(), layoutControlOf(dw_anc).geometry);
    il_grid_bottom_margin = margins.bottom;
    il_grid_right_margin = margins.right;
}
