/*
 * Child window ancestor: it sets the window type to child, sends help and the edit commands to
 * WindowAncestor, and after the base open, activate and resize runs the title, centring and layout
 * steps.
 */
#include "ancestor/w_child_anc.h"

#include "ancestor/EditActions_p.h"
#include "ancestor/ResizeLayout_p.h"

w_child_anc::w_child_anc(QWidget* parent)
    : rt::Window(parent)
    , WindowAncestor(this)
{
    SetType(rt::WindowType::Child);
    // Both centring flags start false, so openTitleAndCentre leaves the window where it was
    // placed.
    ibool_center = false;
    ibool_center_in_frame = false;
}

void w_child_anc::ue_help()
{
    help();
}

void w_child_anc::ue_copy()
{
    edit(EditAction::Copy);
}

void w_child_anc::ue_cut()
{
    edit(EditAction::Cut);
}

void w_child_anc::ue_paste()
{
    edit(EditAction::Paste);
}

void w_child_anc::ue_after_open() { }
void w_child_anc::ue_init() { }

void w_child_anc::open()
{
    rt::Window::open();
    openTitleAndCentre(true);
}

void w_child_anc::activate()
{
    rt::Window::activate();
    activateTitle(true);
}

void w_child_anc::resize(qint32 sizetype, qint32 newwidth, qint32 newheight)
{
    rt::Window::resize(sizetype, newwidth, newheight);
    // The layout pass runs after the base resize and gets the previous size, the margins and the
    // hidden-resize flag together with the resize type.
    resizeLayoutPass(*this, sizetype,
        { il_prev_height, il_prev_width, { il_bottom_margin, il_right_margin }, ibool_resize_hidden },
        TagCodeCase::AsWritten);
}
