#include "util/log/LogEntry.h"

#include "util/text/f_replace_chars.h"

#include "platform/core/TextFunctions.h"

namespace {

bool hasText(const rt::Nullable<QString>& s)
{
    return s && !s->isEmpty();
}

// Blank after trimming -> null; otherwise the text, blanks kept, cut to its length.
rt::Nullable<QString> forTable(const rt::Nullable<QString>& s, qsizetype length)
{
    if (!s || rt::Trim(*s).isEmpty())
        return std::nullopt;
    return s->left(length);
}

} // namespace

LogEntry LogEntry::prepare(const rt::Nullable<QString>& level, const rt::Nullable<QString>& category,
    const rt::Nullable<QString>& component, const rt::Nullable<QString>& script,
    const rt::Nullable<QString>& errorCode, const rt::Nullable<QString>& message)
{
    LogEntry e;
    e.level = LogLevel::fromText(level);
    if (category && message) {
        QString text = *category + QStringLiteral(" - ") + *message + QStringLiteral("  > ");
        if (component)
            text += *component;
        if (hasText(script))
            text += QStringLiteral(" - ") + *script;
        if (hasText(errorCode))
            text += QStringLiteral(" - ") + *errorCode;
        e.logText = text;
    }
    e.category = forTable(category, kCategoryLength);
    e.component = forTable(component, kComponentLength);
    e.script = forTable(script, kScriptLength);
    e.errorCode = forTable(errorCode, kErrorCodeLength);
    e.message
        = f_replace_chars(forTable(message, kMessageLength), QStringLiteral("\r\n"), QStringLiteral(";"));
    return e;
}
