/*
 * Builds one LogEntry from f_log's six texts: the level read by LogLevel, one text-log line
 * assembled in a single preallocated string, and five column texts that are null when blank and
 * cut to their columns' lengths.
 */
#include "util/log/LogEntry.h"

#include "util/text/f_replace_chars.h"

#include "platform/core/TextFunctions.h"

namespace {

// Unlike forTable, a text of blanks counts as present here.
bool hasText(const rt::Nullable<QString>& s)
{
    return s && !s->isEmpty();
}

// Blank after trimming -> null; otherwise the text, blanks kept, cut to its length.
rt::Nullable<QString> forTable(const rt::Nullable<QString>& s, qsizetype length)
{
    if (!s || rt::TrimmedView(*s).isEmpty())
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
        // Put together in one piece of memory: every entry passes here.
        QString text;
        // The 7 is " - " (3) and "  > " (4); script and error code each add their own 3-character
        // " - ".
        text.reserve(category->size() + message->size() + 7 + (component ? component->size() : 0)
            + (hasText(script) ? script->size() + 3 : 0) + (hasText(errorCode) ? errorCode->size() + 3 : 0));
        text += *category;
        text += u" - ";
        text += *message;
        text += u"  > ";
        // An empty but non-null component is appended as nothing, right after "  > ", with no
        // separator.
        if (component)
            text += *component;
        if (hasText(script)) {
            text += u" - ";
            text += *script;
        }
        if (hasText(errorCode)) {
            text += u" - ";
            text += *errorCode;
        }
        e.logText = std::move(text);
    }
    e.category = forTable(category, kCategoryLength);
    e.component = forTable(component, kComponentLength);
    e.script = forTable(script, kScriptLength);
    e.errorCode = forTable(errorCode, kErrorCodeLength);
    e.message = forTable(message, kMessageLength);
    // The replacement runs after the cut to 1000 characters, so each CR LF pair shortens the
    // stored message by one, and a pair split by the cut keeps its lone CR.
    if (e.message && e.message->contains(u'\r') && e.message->contains(u"\r\n"))
        e.message = f_replace_chars(e.message, QStringLiteral("\r\n"), QStringLiteral(";"));
    return e;
}
