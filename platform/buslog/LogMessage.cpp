/*
 * Makes an entry that keeps its logger's full name as it stands now, plus a ready line "name type:
 * text".
 */
#include "platform/buslog/LogMessage.h"

#include "platform/buslog/DLogger.h"

namespace buslog {

LogMessage::LogMessage(DLogger* logger, AnsiString type, AnsiString text, unsigned messageId)
    : theLogger(logger)
    , messageType(std::move(type))
    , message(std::move(text))
    , id(messageId)
{
    // A null logger leaves fullName empty, so the line begins with the type.
    if (theLogger)
        fullName = theLogger->fullLoggerName;
    fullLogMessage = (fullName.empty() ? AnsiString() : fullName + " ") + messageType + ": " + message;
}

} // namespace buslog
