/*
 * Implements the popup ancestor. The constructor makes the window a popup centred on the screen
 * rather than over the frame. Help and the edit events go to the shared WindowAncestor helpers.
 * Open and activate publish the title only while ibool_set_window_title is TRUE. Losing activation
 * posts ue_close instead of closing inside the deactivation. The first resize measures the stretch
 * grid's margins before the shared layout pass runs with tag codes as written.
 */
#include "ancestor/w_popup_anc.h"

#include "ancestor/EditActions_p.h"
#include "ancestor/ResizeLayout_p.h"

#include "platform/object/Events.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/WindowOpen.h"

w_popup_anc::w_popup_anc(QWidget* parent)
    : rt::Window(parent)
    , WindowAncestor(this)
{
    SetType(rt::WindowType::Popup);
    ibool_center = true;
    ibool_center_in_frame = false;
}

void w_popup_anc::ue_close()
{
    rt::Close(this);
}

void w_popup_anc::ue_help()
{
    help();
}

void w_popup_anc::ue_copy()
{
    edit(EditAction::Copy);
}

void w_popup_anc::ue_cut()
{
    edit(EditAction::Cut);
}

void w_popup_anc::ue_paste()
{
    edit(EditAction::Paste);
}

void w_popup_anc::ue_after_open() { }
void w_popup_anc::ue_init() { }

void w_popup_anc::open()
{
    rt::Window::open();
    openTitleAndCentre(rt::isTrue(ibool_set_window_title));
}

void w_popup_anc::activate()
{
    rt::Window::activate();
    activateTitle(rt::isTrue(ibool_set_window_title));
}

void w_popup_anc::deactivate()
{
    rt::Window::deactivate();
    // A null in either switch is neither TRUE nor FALSE, so it keeps the popup open. Posting lets
    // the deactivation finish before the close runs.
    if (rt::isTrue(ibool_close_on_deactivate) && rt::isFalse(ibool_keep_open))
        rt::post_event(this, "ue_close");
}

void w_popup_anc::measureMargins()
{
    if (!is_stretch_control || is_stretch_control->isEmpty())
        return;
    for (QWidget* control : Control()) {
        if (rt::TypeOf(control) != rt::ControlKind::DataWindow
            || rt::ClassName(control) != *is_stretch_control)
            continue;
        // A margin is the gap between the grid's edge and the window's. For example, a window 500
        // high with a grid at y 20 and 400 high gives a bottom margin of 80. A later grid of the
        // same name overwrites these values.
        il_bottom_margin = Height() - (rt::Height(control) + rt::Y(control));
        il_right_margin = Width() - (rt::Width(control) + rt::X(control));
    }
}

void w_popup_anc::resize(qint32 sizetype, qint32 newwidth, qint32 newheight)
{
    rt::Window::resize(sizetype, newwidth, newheight);
    // Margins are measured only while no size has been recorded yet (il_prev_height 0).
    if (il_prev_height == 0)
        measureMargins();
    resizeLayoutPass(*this, sizetype,
        { il_prev_height, il_prev_width, { il_bottom_margin, il_right_margin }, ibool_resize_hidden },
        TagCodeCase::AsWritten);
}
