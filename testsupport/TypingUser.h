#pragma once
// A user at the keyboard of an offscreen window: real key events go to whichever control has the
// focus, as they would on a desktop.

#include <QApplication>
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

inline void press(Qt::Key key)
{
    if (QWidget* widget = focused())
        QTest::keyClick(widget, key);
}
