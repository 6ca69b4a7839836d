#include "platform/object/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace rt {

PointerScope::PointerScope(Pointer pointer)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return; // no display: nothing to show
    QGuiApplication::setOverrideCursor(
        QCursor(pointer == Pointer::HourGlass ? Qt::WaitCursor : Qt::ArrowCursor));
    m_set = true;
}

PointerScope::~PointerScope()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

namespace {

// The work since control last left the event loop.
struct BusyWork {
    QElapsedTimer since; // invalid: no work yet
    bool shown = false;
    bool repainting = false;
};

BusyWork& busyWork()
{
    static BusyWork work;
    return work;
}

void endBusyWork()
{
    BusyWork& work = busyWork();
    if (work.shown)
        QGuiApplication::restoreOverrideCursor();
    work.shown = false;
    work.since.invalidate();
}

} // namespace

void noteBusyWork()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    BusyWork& work = busyWork();
    if (!work.since.isValid()) {
        work.since.start();
        QTimer::singleShot(0, app, endBusyWork); // runs once control is back in an event loop
        return;
    }
    if (work.shown || work.repainting || work.since.elapsed() < kBusyAfterMs)
        return;
    work.shown = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Every widget is marked first: a window's repaint alone leaves out children that have not
    // asked for it (a grid's header), and there a menu closed just now would stay on the screen.
    work.repainting = true;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->isVisible())
            widget->update();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized())
            window->repaint();
    work.repainting = false;
}

} // namespace rt
