/*
 * Runs the text through f_replace_chars once for each unwanted character, replacing it with an
 * empty text and feeding each result into the next pass.
 */
#include "util/text/f_strip_chars.h"

#include "util/text/f_replace_chars.h"

rt::Nullable<QString> f_strip_chars(const rt::Nullable<QString>& text)
{
    rt::Nullable<QString> result = text;
    for (const QString& unwanted :
        { QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"), QStringLiteral(":") })
        result = f_replace_chars(result, unwanted, QString());
    return result;
}
