#pragma once
// LogMessage: one log entry that can travel: a failure reason handed to a bus layer callback, or an
// exception thrown when a bus manager cannot be built. Copying copies every field.

#include <string>

namespace buslog {

using AnsiString = std::string;
class DLogger;

class LogMessage {
public:
    LogMessage() = default;
    // theLogger may be null: the entry then carries no logger name.
    LogMessage(DLogger* logger, AnsiString type, AnsiString text, unsigned messageId = 0);

    DLogger* theLogger = nullptr;
    AnsiString messageType; // "message", "error", ...
    AnsiString message;
    unsigned id = 0;
    AnsiString fullLogMessage; // "<fullName> <messageType>: <message>"
    AnsiString fullName; // the logger's full name at the time the entry was made
};

} // namespace buslog
