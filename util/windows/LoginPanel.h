#pragma once
// What the two login windows share: their controls (user id, masked password, OK, Cancel) and
// the OK click. The click runs the login check (LoginCheck.h); a refusal shows its message and
// empties the password box; a password that must change opens wr_change_pw with the four fields
// of a login (ChangePasswordParm::forLogin) and goes on only when it answers "1". A logged-in
// user becomes g_user_key, with the user id as typed (trimmed) in g_user_id.
// The window's mode is its parameter: "login" (any letter case) asks for the application's login
// right g_login_access_key, any other mode for the login dialog right (30).

#include "util/windows/WindowControls.h"

#include <QString>

#include <functional>

namespace rt {
class Window;
}

class LoginPanel {
public:
    static constexpr qint32 kLoginDialogAccessKey = 30;

    LoginPanel(rt::Window* window, std::function<void()> onOk, std::function<void()> onCancel);

    rt::StaticText* st_userid;
    rt::SingleLineEdit* sle_userid;
    rt::StaticText* st_password;
    PasswordBox* sle_password;
    WindowButton* cb_ok;
    WindowButton* cb_cancel;

    void setMode(const QString& mode) { m_mode = mode; }
    // TRUE when the user has logged in.
    bool login(const QString& title);

private:
    rt::Window* m_window;
    QString m_mode;
};
