/*
 * Makes a response window fixed-size and of type Response. Its closequery refuses every close
 * until setCloseAllowed(true) has been called.
 */
#include "platform/window/ResponseWindow.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"

namespace rt {

ResponseWindow::ResponseWindow(QWidget* parent)
    : Window(parent)
{
    SetType(WindowType::Response);
    SetResizable(false);
}

void ResponseWindow::closequery()
{
    Window::closequery();
    if (m_closeAllowed)
        return;
    // A refused close asks the dialog, through a posted ue_cancel, to cancel itself.
    post_event(this, "ue_cancel");
    Message().ReturnValue = 1;
}

void ResponseWindow::ue_cancel() { }
void ResponseWindow::ue_init() { }
void ResponseWindow::ue_after_open() { }

} // namespace rt
