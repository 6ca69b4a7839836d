#pragma once
// What the two login windows share: their controls (user id, masked password, OK, Cancel) and
// the OK click. The click runs the login check (LoginCheck.h); a refusal shows its message and
// empties the password box. While the user id typed must wait after wrong passwords (LoginWaits.h)
// the window says so below the buttons and counts the seconds down (st_wait, tm_wait), and a try
// made meanwhile is not checked and keeps what was typed, so OK goes through once the wait is over.
// While a login is checked, the same line says that the window connects to the database, under the
// busy pointer (the check gives a server that does not answer up within the connection's wait
// limit).
// A password that must change opens wr_change_pw with the four fields
// of a login (ChangePasswordParm::forLogin) and goes on only when it answers "1". A logged-in
// user becomes g_user_key, with the user id as typed (trimmed) in g_user_id.
// The window's mode is its parameter: "login" (any letter case) asks for the application's login
// right g_login_access_key, any other mode for the login dialog right (30).

#include "util_windows/WindowControls.h"

#include <QString>

#include <functional>

class QTimer;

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
    rt::StaticText* st_wait; // the wait still to run, or the connect while a login is checked
    QTimer* tm_wait; // ticks once a second while a wait runs

    void setMode(const QString& mode) { m_mode = mode; }
    // TRUE when the user has logged in.
    bool login(const QString& title);
    // Shows the wait that the user id now typed must still run down (none: the text is emptied and
    // the timer stops). tm_wait runs it every second.
    void showWait();

    // The window's size with the line of the wait.
    static constexpr int kWidth = 328;
    static constexpr int kHeight = 172;

private:
    rt::Window* m_window;
    QString m_mode;
};
