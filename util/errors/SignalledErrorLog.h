#pragma once
// The application log's entry for an error the run time signalled (a grid's database error among
// them): level "system", the error's window, object and event as category, component and script,
// its number as the error code and its text as the message. An application's system-error event
// writes one for every error it is handed, and so does whoever keeps such an error from it; a
// data store's database error is left out, as the data store ancestor logs it itself. The entry of
// a busy failure does not wait for the held database again (HeldDatabaseLog.h).
//
// SignalledErrorsLogged: while one lives, an error signalled goes to the application log only, not
// to the application's system-error event (and so to no error window): for a failure its caller
// tells the user of itself. An error met while it is being logged is logged, not shown
// (RoutedErrors.h). The event installed before is back when it goes.

#include "platform/core/ErrorObject.h"

void logSignalledError(const rt::ErrorObject& error);

class SignalledErrorsLogged {
public:
    SignalledErrorsLogged();
    ~SignalledErrorsLogged();
    SignalledErrorsLogged(const SignalledErrorsLogged&) = delete;
    SignalledErrorsLogged& operator=(const SignalledErrorsLogged&) = delete;

private:
    rt::SystemErrorHandler m_shown;
};
