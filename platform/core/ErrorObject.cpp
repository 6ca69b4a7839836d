/*
 * Holds the process's one error object and its system-error handler in function-local statics.
 * SignalError gives the object to the installed handler, or logs its fields as one Qt warning when
 * no handler is installed.
 */
#include "platform/core/ErrorObject.h"

#include <QDebug>

namespace rt {

namespace {

SystemErrorHandler& handlerSlot()
{
    static SystemErrorHandler handler;
    return handler;
}

} // namespace

ErrorObject& error()
{
    static ErrorObject object;
    return object;
}

void setSystemErrorHandler(SystemErrorHandler handler)
{
    handlerSlot() = std::move(handler);
}

SystemErrorHandler systemErrorHandler()
{
    return handlerSlot();
}

void SignalError()
{
    const ErrorObject& e = error();
    if (const SystemErrorHandler& handler = handlerSlot()) {
        handler(e);
        return;
    }
    qWarning().noquote() << "system error" << e.Number << e.Text << "in" << e.WindowMenu << e.Object
                         << e.ObjectEvent << "line" << e.Line;
}

void signalRuntimeError(const RuntimeError& e, const QString& object, const QString& objectEvent)
{
    ErrorObject& target = error();
    // Resetting first leaves Number 0, DbKind None and no WindowMenu or Line from an earlier
    // error.
    target = ErrorObject();
    target.Text = e.text();
    target.Object = object;
    target.ObjectEvent = objectEvent;
    SignalError();
}

} // namespace rt
