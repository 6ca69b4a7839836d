#include "platform/core/FatalError.h"

#include "platform/core/Halt.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/StandardError.h"

#include <cstdio>
#include <exception>

namespace rt {

namespace {

SystemErrorHandler& systemErrorHandlerSlot()
{
    static SystemErrorHandler handler;
    return handler;
}

bool g_reporting = false;
bool g_ended = false; // a fatal error was reported: the program's status is kHaltStatus

// Tells the application's handler; false when there is none or it failed (it says why).
bool tellTheHandler(const ErrorObject& e)
{
    const SystemErrorHandler handler = systemErrorHandlerSlot();
    if (!handler)
        return false;
    try {
        handler(e);
        return true;
    } catch (...) {
        tellStandardError(QStringLiteral("the error could not be shown: ") + currentExceptionText());
        return false;
    }
}

} // namespace

void setFatalErrorHandler(SystemErrorHandler handler)
{
    systemErrorHandlerSlot() = std::move(handler);
}

void endOnFatalError(const QString& cause, const QString& object, const QString& objectEvent) noexcept
{
    g_ended = true;
    try {
        if (g_reporting) {
            tellStandardError(cause);
        } else {
            g_reporting = true;
            ErrorObject& e = error();
            e = ErrorObject();
            e.Text = cause;
            e.Object = object;
            e.ObjectEvent = objectEvent;
            const bool told = tellTheHandler(e);
            g_reporting = false;
            if (!told)
                tellStandardError(cause);
        }
        Halt();
    } catch (...) {
        g_reporting = false;
        std::fputs("the program ends on an error it could not report\n", stderr);
    }
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const RuntimeError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown kind");
    }
}

int runProgram(const QString& program, const std::function<int()>& body) noexcept
{
    setProgramName(program);
    g_ended = false;
    try {
        const int status = body();
        // A program that met a fatal error outside an event loop (Halt ends only a running loop)
        // went on to its end: its status is still that of the error.
        return g_ended ? kHaltStatus : status;
    } catch (...) {
        endOnFatalError(currentExceptionText(), program, QStringLiteral("main"));
        return kHaltStatus;
    }
}

} // namespace rt
