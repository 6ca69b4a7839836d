/*
 * Scans the trimmed text one character at a time and stops at the first character outside the
 * allowed set, logging it once.
 */
#include "util/text/f_is_safe_data_entry.h"

#include "util/log/f_log.h"

#include "platform/core/CLibrary.h"
#include "platform/core/TextFunctions.h"

bool f_is_safe_data_entry(
    const rt::Nullable<QString>& text, const rt::Nullable<bool>& allowPunctuation, QString& message)
{
    // A null text returns before the message is cleared, so the caller's message stands.
    if (!text)
        return true;
    const QString trimmed = rt::Trim(*text);
    message = QString();
    const bool punctuation = rt::isTrue(allowPunctuation);
    for (const QChar c : trimmed) {
        // Each UTF-16 code unit is tested on its own.
        if (rt::cIsAlnum(c.unicode()) || c == u' ' || c == u'-')
            continue;
        if (punctuation && (c == u'!' || c == u',' || c == u'.' || c == u'?'))
            continue;
        message = QStringLiteral("Value contains invalid characters.");
        const QString name = QStringLiteral("f_is_safe_data_entry");
        f_log(QStringLiteral("2"), name, name, QString(), QString(), message + QStringLiteral(" Char: ") + c);
        return false;
    }
    return true;
}
