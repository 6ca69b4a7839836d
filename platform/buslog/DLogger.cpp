/*
 * Builds a logger's names from its parent and parameter when it is made, and sends each of its
 * three logs' entries to LogManager::Write only while that log's level is at least 1.
 */
#include "platform/buslog/DLogger.h"

#include "platform/buslog/LogManager.h"

namespace buslog {

AutoLogger::AutoLogger(DLogger* owner)
    : m_owner(owner)
{
}
AutoLogger::~AutoLogger() = default;

// The base Emitter is the status log, so the logger's own theLog is "statusLog"; keepConn is
// stored as 1 or 0.
DLogger::DLogger(unsigned id, const AnsiString& loggerName, DLogger* parentLogger,
    const AnsiString& parameter, bool keepConn)
    : Emitter(this, "statusLog")
    , debugLog(this, "debugLog")
    , errorLog(this, "errorLog")
    , parent(parentLogger)
    , name(loggerName)
    , parm(parameter)
    , keepConnection(keepConn ? 1 : 0)
    , autoLog(this)
    , sourceId(id)
{
    if (parent)
        ancestralName = parent->fullLoggerName;
    // The program names its loggers in full ("tolvex::outCtl"); a bare name hangs below its parent.
    if (parent && name.find("::") == AnsiString::npos)
        fullLoggerName = ancestralName + "::" + name;
    else
        fullLoggerName = name;
    // Example: name "child" under "tolvex::runScript" with parm "p1" gives
    // "tolvex::runScript::child(p1)"; an empty parm leaves the full name.
    builtName = parm.empty() ? fullLoggerName : fullLoggerName + "(" + parm + ")";
}

DLogger::~DLogger() = default;

void DLogger::EmitToStatusLog(const AnsiString& category, const AnsiString& text)
{
    if (statusLogLevel >= 1)
        LogManager::Write(this, theLog, category, text);
}

void DLogger::EmitToErrorLog(const AnsiString& category, const AnsiString& text)
{
    if (errorLogLevel >= 1)
        LogManager::Write(this, errorLog.theLog, category, text);
}

void DLogger::EmitToDebugLog(const AnsiString& category, const AnsiString& text)
{
    if (debugLogLevel >= 1)
        LogManager::Write(this, debugLog.theLog, category, text);
}

} // namespace buslog
