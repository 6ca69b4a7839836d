#pragma once
// A user at the keyboard of an offscreen window: real key events go to whichever control has the
// focus, as they would on a desktop.

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Makes `window` the one the user works in; false when it did not become active.
inline bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The control that has the focus; a failure of the test when none has (the window went away).
inline QWidget* focused()
{
    QWidget* widget = QApplication::focusWidget();
    if (!widget)
        ADD_FAILURE() << "no control has the focus";
    return widget;
}

inline void type(const QString& text)
{
    if (QWidget* widget = focused())
        QTest::keyClicks(widget, text);
}

// Each character as a user gets it into the focused control: a key for what a key types (the
// printable ASCII characters), an input method's commit for any other (letters of other scripts,
// U+202E or U+0001, which an input method commits as it is given them).
inline void typeWithInputMethod(const QString& text)
{
    for (const QChar c : text) {
        QWidget* widget = focused();
        if (!widget)
            return;
        if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QApplication::sendEvent(widget, &commit);
        }
    }
}

inline void press(Qt::Key key)
{
    if (QWidget* widget = focused())
        QTest::keyClick(widget, key);
}
