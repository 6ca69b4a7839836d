#pragma once
// The application log's entry for an error the run time signalled (a grid's database error among
// them): level "system", the error's window, object and event as category, component and script,
// its number as the error code and its text as the message. An application's system-error event
// writes one for every error it is handed, and so does whoever keeps such an error from it; a
// data store's database error is left out, as the data store ancestor logs it itself.

namespace rt {
struct ErrorObject;
}

void logSignalledError(const rt::ErrorObject& error);
