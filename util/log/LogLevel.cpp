#include "util/log/LogLevel.h"

LogLevel LogLevel::fromText(const std::optional<QString>& level)
{
    const QString text = level ? level->toLower() : QStringLiteral("s");
    LogLevel result;
    result.commit = !text.contains(QLatin1String("no commit"));
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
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
