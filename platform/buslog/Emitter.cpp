#include "platform/buslog/Emitter.h"

#include "platform/buslog/DLogger.h"
#include "platform/buslog/LogManager.h"

namespace buslog {

Emitter::Emitter(DLogger* owner, AnsiString logName)
    : logger(owner)
    , theLog(std::move(logName))
{
}

Emitter& Emitter::operator<<(const LogMessage& entry)
{
    // The entry keeps the name of the logger that made it; the line is written under this log.
    AnsiString text = entry.message;
    if (!entry.fullName.empty() && logger && entry.fullName != logger->fullLoggerName)
        text = "[" + entry.fullName + "] " + text;
    LogManager::Write(logger, theLog, entry.messageType, text);
    return *this;
}

} // namespace buslog
