/*
 * Applies the header's contract in place, rewriting the caller's list as it takes each field off.
 */
#include "util/text/f_get_next_parm.h"

#include "platform/core/TextFunctions.h"

rt::Nullable<QString> f_get_next_parm(rt::Nullable<QString>& list, const rt::Nullable<QString>& delimiter)
{
    const QString delim = delimiter.value_or(QString());
    if (delim.isEmpty())
        return list;
    if (!list)
        list = QString();
    if (list->isEmpty())
        return QString();
    const qsizetype p = rt::Pos(*list, delim);
    if (p == 0) {
        const QString field = rt::Trim(*list);
        list = QString();
        return field;
    }
    // Pos is 1-based. For "a, b" with ",", p is 2, the field is Trim(Left(list, 1)), which is "a",
    // and the list becomes " b".
    const QString field = rt::Trim(rt::Left(*list, p - 1));
    list = rt::Mid(*list, p + delim.size());
    return field;
}
