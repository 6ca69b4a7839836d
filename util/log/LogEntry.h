#pragma once
// One call of f_log, prepared: its level, the line text for the text log (built from the
// texts as given) and the five texts as the error-log row and the offline record carry
// them (blank texts null, each cut to its column's length, the message's CR LF pairs
// turned into ";").

#include "util/log/LogLevel.h"

#include "platform/core/Nullable.h"

#include <QString>

struct LogEntry {
    static constexpr qsizetype kCategoryLength = 200;
    static constexpr qsizetype kComponentLength = 100;
    static constexpr qsizetype kScriptLength = 40;
    static constexpr qsizetype kErrorCodeLength = 40;
    static constexpr qsizetype kMessageLength = 1000;

    LogLevel level;
    // category + " - " + message + "  > " [+ component] [+ " - " + script] [+ " - " + error code];
    // null when category or message is null.
    rt::Nullable<QString> logText;
    rt::Nullable<QString> category, component, script, errorCode, message;

    static LogEntry prepare(const rt::Nullable<QString>& level, const rt::Nullable<QString>& category,
        const rt::Nullable<QString>& component, const rt::Nullable<QString>& script,
        const rt::Nullable<QString>& errorCode, const rt::Nullable<QString>& message);
};
