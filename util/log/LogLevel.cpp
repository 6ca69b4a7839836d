#include "util/log/LogLevel.h"

LogLevel LogLevel::fromText(const std::optional<QString>& level)
{
    // The text is read lower-cased without making a lowered copy (every entry passes here): for
    // these letters a comparison that ignores case finds what the lowered text holds.
    const QStringView text = level ? QStringView(*level) : QStringView(u"s");
    LogLevel result;
    result.commit = !text.contains(u"no commit", Qt::CaseInsensitive);
    const QChar first = text.isEmpty() ? QChar() : text.front().toLower();
    if (first == u'u') {
        result.userErrorKey = true;
        result.number = 1;
    } else if (first == u's' || first == u'1') {
        result.number = 1;
    } else if (first == u'3') {
        result.number = 3;
    } else {
        result.number = 2; // "2", a blank, no character, anything else
    }
    return result;
}
