#pragma once
// Emitter: one of a logger's three logs ("statusLog", "errorLog", "debugLog"). Writing a LogMessage
// to it records the entry under the emitter's logger and log.

#include "platform/buslog/LogMessage.h"

namespace buslog {

class Emitter {
public:
    Emitter(DLogger* owner, AnsiString logName);
    virtual ~Emitter() = default;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    Emitter& operator<<(const LogMessage& entry);

    DLogger* logger;
    AnsiString theLog;
};

} // namespace buslog
