/*
 * Asks for the primary screen only after checking that the application object is a
 * QGuiApplication; a missing primary screen also yields 0 x 0.
 */
#include "platform/os/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace os {

QSize ScreenSize()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return { 0, 0 };
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(0, 0);
}

} // namespace os
