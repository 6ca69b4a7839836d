/*
 * Registers w_login with the factory and connects the login panel's OK and Cancel to the sheet:
 * open sets the panel's mode from the message parameter, a successful login closes the sheet and
 * then signals the frame, and Cancel closes the sheet and then the frame.
 */
#include "util_windows/w_login.h"

#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>

RT_REGISTER_CLASS(w_login);

w_login::w_login(QWidget* parent)
    : w_child_anc(parent)
    , LoginPanel(
          this, [this] { okClicked(); }, [this] { cancelClicked(); })
{
    SetTitle(tr("Login"));
    rt::Window::Resize(kWidth, kHeight);
}

void w_login::open()
{
    w_child_anc::open();
    setMode(rt::Message().StringParm);
    sle_userid->setFocus();
}

void w_login::okClicked()
{
    if (!login(is_title))
        return;
    // The frame is held in a QPointer taken before Close, so it is signalled only if it still
    // exists after the sheet has closed.
    const QPointer<QObject> frame = g_frame;
    rt::Close(this);
    if (frame)
        rt::trigger_event(frame, "ue_after_login");
}

void w_login::cancelClicked()
{
    const QPointer<QObject> frame = g_frame;
    rt::Close(this);
    if (auto* widget = qobject_cast<QWidget*>(frame.data()))
        widget->close();
}
