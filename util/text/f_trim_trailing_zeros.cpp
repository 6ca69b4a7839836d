/*
 * Chops trailing zeros one at a time and stops right after removing the point, so zeros before the
 * point stay and "100." loses only its point.
 */
#include "util/text/f_trim_trailing_zeros.h"

rt::Nullable<QString> f_trim_trailing_zeros(const rt::Nullable<QString>& text)
{
    if (!text || text->size() <= 1 || !text->contains(u'.'))
        return text;
    QString t = *text;
    while (!t.isEmpty() && (t.back() == u'0' || t.back() == u'.')) {
        const QChar cut = t.back();
        t.chop(1);
        if (cut == u'.')
            break;
    }
    return t;
}
