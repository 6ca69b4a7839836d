/*
 * Walks every character and turns invalid at the first code outside 32 to 126. After that, the
 * short-circuiting || skips the range tests for the remaining characters.
 */
#include "util/password/f_isvalidpwstring.h"

bool f_isvalidpwstring(const rt::Nullable<QString>& text, QString& message)
{
    message.clear();
    bool invalid = false;
    if (text) {
        for (QChar c : *text)
            invalid = invalid || c.unicode() < 32 || c.unicode() > 126;
    }
    if (invalid)
        message = QStringLiteral("An invalid character was found.");
    return !invalid;
}
