#pragma once
// The base of every modal dialog. It keeps the close discipline: a dialog closes only through
// its own buttons. While the close flag is FALSE, closequery refuses every close request (the
// close box, Escape, a Close from code) and posts "ue_cancel", whose override presses the
// dialog's Cancel button; a button that closes the dialog sets the flag first. The dialog's
// hooks ue_init (triggered by a descendant's open), ue_after_open (posted by it) and ue_cancel
// are empty here.

#include "platform/window/Window.h"

namespace rt {

class ResponseWindow : public Window {
    Q_OBJECT
public:
    explicit ResponseWindow(QWidget* parent = nullptr);

    bool closeAllowed() const { return m_closeAllowed; }
    void setCloseAllowed(bool allowed) { m_closeAllowed = allowed; }

    Q_INVOKABLE void closequery() override;
    Q_INVOKABLE virtual void ue_cancel();
    Q_INVOKABLE virtual void ue_init();
    Q_INVOKABLE virtual void ue_after_open();

private:
    bool m_closeAllowed = false;
};

} // namespace rt
