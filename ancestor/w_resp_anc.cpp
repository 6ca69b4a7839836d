/*
 * Implements the response-window ancestor on the platform dialog. Open and close keep
 * g_response_window_count and the shared list of open dialogs in step. ue_init registers the
 * dialog in that list, creating the list on first use. Help, the edit events and resize reuse the
 * WindowAncestor helpers and the resize layout with lower-cased tag codes.
 */
#include "ancestor/w_resp_anc.h"

#include "ancestor/EditActions_p.h"
#include "ancestor/ResizeLayout_p.h"
#include "util/desktop/u_window.h"

w_resp_anc::w_resp_anc(QWidget* parent)
    : rt::ResponseWindow(parent)
    , WindowAncestor(this)
{
    ibool_center = true;
    ibool_center_in_frame = true;
}

void w_resp_anc::ue_help()
{
    help();
}

void w_resp_anc::ue_copy()
{
    edit(EditAction::Copy);
}

void w_resp_anc::ue_cut()
{
    edit(EditAction::Cut);
}

void w_resp_anc::ue_paste()
{
    edit(EditAction::Paste);
}

void w_resp_anc::ue_init()
{
    rt::ResponseWindow::ue_init();
    // The first dialog to initialise creates the list; close checks that it exists before
    // unregistering.
    if (!g_response_windows)
        g_response_windows = std::make_unique<u_window>();
    g_response_windows->uf_register_response_window(this);
}

void w_resp_anc::open()
{
    rt::ResponseWindow::open();
    ++g_response_window_count;
    if (!TitleBar())
        setCloseAllowed(true); // no close box: nothing to turn into ue_cancel
    openTitleAndCentre(rt::isTrue(ibool_set_window_title));
}

void w_resp_anc::activate()
{
    rt::ResponseWindow::activate();
    activateTitle(rt::isTrue(ibool_set_window_title));
}

void w_resp_anc::close()
{
    rt::ResponseWindow::close();
    // The count never goes below 0, even when closes outnumber opens.
    if (g_response_window_count > 0)
        --g_response_window_count;
    if (g_response_windows)
        g_response_windows->uf_unregister_response_window(this);
}

void w_resp_anc::resize(qint32 sizetype, qint32 newwidth, qint32 newheight)
{
    rt::ResponseWindow::resize(sizetype, newwidth, newheight);
    resizeLayoutPass(*this, sizetype,
        { il_previous_height, il_previous_width, { il_bottom_margin, il_right_margin }, ibool_resize_hidden },
        TagCodeCase::Lower);
}
