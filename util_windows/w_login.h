#pragma once
// w_login: the login as a sheet of the application's frame. The frame opens it with the
// parameter "login" and does not wait (LoginPanel.h: the mode chooses the right asked for).
// When a user has logged in, the sheet closes and calls ue_after_login on the frame in g_frame.
// Cancel closes the sheet and asks the frame to close, which ends the application through the
// frame's guarded exit, as a cancelled login response window does. A refused login leaves it open.
// It stands on the child window ancestor, not the sheet ancestor: a login has no grid to
// refresh, no criteria and no placement to keep.

#include "ancestor/w_child_anc.h"
#include "util_windows/LoginPanel.h"

class w_login : public w_child_anc, public LoginPanel {
    Q_OBJECT
public:
    explicit w_login(QWidget* parent = nullptr);

    void open() override;

    // The buttons' clicked events.
    void okClicked();
    void cancelClicked();
};
