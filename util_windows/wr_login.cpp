/*
 * Builds the login response window around LoginPanel, whose OK and Cancel callbacks end here; each
 * way out first allows the close and then closes with a numeric answer.
 */
#include "util_windows/wr_login.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wr_login);

wr_login::wr_login(QWidget* parent)
    : w_resp_anc(parent)
    , LoginPanel(
          this, [this] { okClicked(); }, [this] { cancelClicked(); })
{
    SetTitle(tr("Login"));
    rt::Window::Resize(kWidth, kHeight);
}

void wr_login::open()
{
    w_resp_anc::open();
    // The panel's mode is taken from the string parameter the opener set in the message object.
    setMode(rt::Message().StringParm);
    sle_userid->setFocus();
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_login::okClicked()
{
    if (!login(is_title))
        return;
    setCloseAllowed(true);
    rt::CloseWithReturn(this, 1.0);
}

void wr_login::cancelClicked()
{
    setCloseAllowed(true);
    rt::CloseWithReturn(this, -1.0);
}

void wr_login::ue_cancel()
{
    w_resp_anc::ue_cancel();
    rt::trigger_event(cb_cancel, "clicked");
}
