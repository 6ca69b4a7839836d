/*
 * Window controls: a button forwards clicks to its constructor callback, a password box masks its
 * text, and informUser shows an information box.
 */
#include "util/windows/WindowControls.h"

#include "util/globals.h"

#include "platform/object/MessageBox.h"

WindowButton::WindowButton(
    QWidget* window, const QString& name, const QString& text, std::function<void()> onClick)
    : CommandButton(window, name)
    , m_onClick(std::move(onClick))
{
    setText(text);
}

void WindowButton::clicked()
{
    if (m_onClick)
        m_onClick();
}

PasswordBox::PasswordBox(QWidget* window, const QString& name)
    : SingleLineEdit(window, name)
{
    setEchoMode(QLineEdit::Password);
}

void informUser(const QString& title, const QString& text)
{
    // g_messagebox_open is true only while the box is shown.
    g_messagebox_open = true;
    rt::MessageBox(title, text, rt::Icon::Information);
    g_messagebox_open = false;
}
