/*
 * Clears the message, then fails at the first character cIsAlnum rejects; a null text is read as
 * empty and passes.
 */
#include "util/text/f_isalphanumeric.h"

#include "platform/core/CLibrary.h"

bool f_isalphanumeric(
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& /*unused*/, QString& message)
{
    message = QString();
    for (const QChar c : text.value_or(QString())) {
        if (!rt::cIsAlnum(c.unicode())) {
            message = QStringLiteral("Value must contain numbers and letters only.");
            return false;
        }
    }
    return true;
}
