#pragma once
// The run time's process-wide error object. A grid or data store that meets a database error,
// and the event dispatcher that catches a RuntimeError at the top of an event, fill it and call
// SignalError(), which hands it to the application's system-error handler (the application
// installs one; the framework's error window reads the same six fields) and returns.
//
// Number is 32-bit: the original kept it in 16 bits, so 70000 arrived as 4464 and 100001 as
// -31071 and the error window showed a number that was never raised. DbKind is ours: the kind of
// the database failure the object describes (DbErrorKind.h), None for any other error; handlers
// read it rather than the number.

#include "platform/core/DbErrorKind.h"
#include "platform/core/RuntimeError.h"

#include <QString>

#include <functional>

namespace rt {

struct ErrorObject {
    qint32 Number = 0;
    QString Text;
    QString WindowMenu;
    QString Object;
    QString ObjectEvent;
    qint32 Line = 0;
    DbErrorKind DbKind = DbErrorKind::None;
};

// The one error object of the process (GUI thread only).
ErrorObject& error();

using SystemErrorHandler = std::function<void(const ErrorObject&)>;
// Installs the application's handler; an empty function restores the default, which writes
// the six fields as one warning through Qt's message handler.
void setSystemErrorHandler(SystemErrorHandler handler);
// The handler installed now (empty: the default), for a caller that puts another in place for a
// while and then puts this one back.
SystemErrorHandler systemErrorHandler();

void SignalError();

// For the event dispatcher: fills the error object from an uncaught RuntimeError (number 0,
// its text, the object and event it ended) and signals it. Every uncaught run-time error is
// logged here, in one place.
void signalRuntimeError(const RuntimeError& e, const QString& object, const QString& objectEvent);

} // namespace rt
