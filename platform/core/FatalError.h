#pragma once
// An error the program cannot go past ends it with one clear report and status 1 (kHaltStatus),
// never through std::terminate: an exception that escapes main's body (runProgram) or an event
// handler or a slot (the application object, platform/object/Application.h), or a failure of a
// step without which the program cannot start.
//
// The report: the error object is filled (its text the cause; its object and event say where the
// error was met) and handed to the application's handler (setFatalErrorHandler), which tells its
// user in its own way, e.g. in its error window; without one, or when the handler fails in turn,
// the cause goes to standard error. Then Halt asks the event loops to end, and runProgram answers
// kHaltStatus whatever its body answers. An error met while one is being reported is only written
// to standard error.

#include "platform/core/ErrorObject.h"

#include <QString>

#include <functional>

namespace rt {

// An empty function restores the default: standard error only.
void setFatalErrorHandler(SystemErrorHandler handler);
void endOnFatalError(const QString& cause, const QString& object, const QString& objectEvent) noexcept;

// Inside a catch block: the text of the exception being handled (a RuntimeError's text, another
// exception's what()).
QString currentExceptionText();

// Runs main's body and answers its status; an exception that escapes it ends the program as above.
// `program` names the program on standard error while there is no application object.
int runProgram(const QString& program, const std::function<int()>& body) noexcept;

} // namespace rt
