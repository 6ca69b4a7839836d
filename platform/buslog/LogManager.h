#pragma once
// LogManager: starts and ends the run's logs. NewLogs opens one text file per run in the user's state
// directory ($XDG_STATE_HOME or ~/.local/state, folder named after the application in lower case);
// every entry becomes one line "time  logger  log  category  text". With the verbose switch on, the
// same lines also go to stderr. Without NewLogs (or after DeleteLogs) entries are dropped.

#include "platform/buslog/DLogger.h"

#include <string>

namespace buslog {

class LogManager {
public:
    // Opens the run's log file; a second call while logs are open is ignored. Returns false when the
    // file could not be created (entries then go to stderr only if verbose).
    static bool NewLogs(const AnsiString& appName);
    static void DeleteLogs();

    // The status log of the application's own logger (named after the application).
    static Emitter& GetStatusLog();

    static void SetVerbose(bool on);
    static std::string LogFilePath();

    // Writes one line; used by Emitter.
    static void Write(
        const DLogger* logger, const AnsiString& logName, const AnsiString& category, const AnsiString& text);
};

} // namespace buslog
