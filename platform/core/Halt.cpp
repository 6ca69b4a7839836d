#include "platform/core/Halt.h"

#include <QCoreApplication>
#include <QPointer>

namespace rt {

namespace {

HaltHandler& haltHandlerSlot()
{
    static HaltHandler handler;
    return handler;
}

// A halt that no application loop has ended yet: the queued exit is for a loop that starts later.
bool g_haltPending = false;

void watchTheApplicationLoop(QCoreApplication* app)
{
    static QPointer<QCoreApplication> watched;
    if (watched == app)
        return;
    watched = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { g_haltPending = false; });
}

} // namespace

void setHaltHandler(HaltHandler handler)
{
    haltHandlerSlot() = std::move(handler);
}

void Halt()
{
    if (const HaltHandler& handler = haltHandlerSlot()) {
        handler();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    watchTheApplicationLoop(app);
    g_haltPending = true;
    QCoreApplication::exit(kHaltStatus);
    // QCoreApplication::exec forgets an exit asked before it started.
    QMetaObject::invokeMethod(
        app,
        [] {
            if (g_haltPending)
                QCoreApplication::exit(kHaltStatus);
        },
        Qt::QueuedConnection);
}

} // namespace rt
