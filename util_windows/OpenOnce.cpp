/*
 * Maps each window class name to a guarded pointer to its window. openOnce reuses a live entry by
 * bringing it to the front, or creates, records and opens a new one.
 */
#include "util_windows/OpenOnce.h"

#include "platform/object/Factory.h"
#include "platform/window/WindowOpen.h"

#include <QHash>
#include <QPointer>

namespace {

QHash<QString, QPointer<rt::Window>>& instances()
{
    // A QPointer turns null once its window is destroyed, so a stale entry reads as absent.
    static QHash<QString, QPointer<rt::Window>> open;
    return open;
}

} // namespace

rt::Window* openInstance(const QString& className)
{
    rt::Window* window = instances().value(className);
    // A window that has closed but is not destroyed yet counts as gone.
    return window && !window->isClosed() ? window : nullptr;
}

rt::Window* openOnce(const QString& className, const QString& parm)
{
    if (rt::Window* open = openInstance(className)) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = rt::Factory::createAs<rt::Window>(className);
    if (!window)
        return nullptr;
    instances().insert(className, window);
    rt::OpenWithParm(window, parm);
    // Read back rather than returning window directly: if the window closed while opening, the
    // caller gets null.
    return openInstance(className);
}
