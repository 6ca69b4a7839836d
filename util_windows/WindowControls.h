#pragma once
// Small pieces util's windows share: a command button whose clicked event runs a function of its
// window (WindowButton), a masked password box, and the information box that every refusal of these windows
// shows (bracketed by g_messagebox_open, as every framework message box is).

#include "platform/window/ButtonControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"

#include <QString>

#include <functional>

using WindowButton = rt::ClickedControl<rt::CommandButton>;

// A single-line edit that shows what is typed as dots: a password on a shared workstation is
// never readable on the screen.
class PasswordBox : public rt::SingleLineEdit {
    Q_OBJECT
public:
    PasswordBox(QWidget* window, const QString& name);
};

void informUser(const QString& title, const QString& text);
