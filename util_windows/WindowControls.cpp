/*
 * Masks what the password box shows, and sets g_messagebox_open around the call that shows an
 * information box.
 */
#include "util_windows/WindowControls.h"

#include "util/globals.h"

#include "platform/object/MessageBox.h"

PasswordBox::PasswordBox(QWidget* window, const QString& name)
    : SingleLineEdit(window, name)
{
    setEchoMode(QLineEdit::Password);
}

void informUser(const QString& title, const QString& text)
{
    g_messagebox_open = true;
    rt::MessageBox(title, text, rt::Icon::Information);
    g_messagebox_open = false;
}
