#pragma once
// wr_login: the login as a modal response window. The frame opens it with the parameter "login"
// (LoginPanel.h: the mode chooses the right asked for); it answers in the message object's
// DoubleParm: 1 when the user has logged in (OK), -1 from Cancel, the close box and the idle
// time-out. A refused login leaves it open.

#include "ancestor/w_resp_anc.h"
#include "util_windows/LoginPanel.h"

class wr_login : public w_resp_anc, public LoginPanel {
    Q_OBJECT
public:
    explicit wr_login(QWidget* parent = nullptr);

    void open() override;
    void ue_cancel() override;

    // The buttons' clicked events.
    void okClicked();
    void cancelClicked();
};
