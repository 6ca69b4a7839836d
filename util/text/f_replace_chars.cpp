/*
 * Replaces within a copy of the text, so the caller's value is never changed.
 */
#include "util/text/f_replace_chars.h"

rt::Nullable<QString> f_replace_chars(const rt::Nullable<QString>& text, const rt::Nullable<QString>& oldText,
    const rt::Nullable<QString>& newText)
{
    if (!text || !oldText || !newText || oldText->isEmpty()
        || oldText->compare(*newText, Qt::CaseInsensitive) == 0)
        return text;
    QString result = *text;
    qsizetype at = result.indexOf(*oldText, 0, Qt::CaseSensitive);
    while (at >= 0) {
        result.replace(at, oldText->size(), *newText);
        // Searching resumes after the inserted text, so replacing "a" with "ab" does not rescan
        // the new "a" and loop forever.
        at = result.indexOf(*oldText, at + newText->size(), Qt::CaseSensitive);
    }
    return result;
}
