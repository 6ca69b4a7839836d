/*
 * Rounds or truncates numeric text to a given number of decimal places, returning the trimmed text
 * as it is when it has no more places than asked.
 */
#include "util/text/f_round_or_truncate.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

#include <algorithm>

rt::Nullable<QString> f_round_or_truncate(const rt::Nullable<QString>& value,
    const rt::Nullable<qint16>& decimals, const rt::Nullable<bool>& round,
    const rt::Nullable<bool>& zeroIfNull)
{
    if (!value)
        return rt::isTrue(zeroIfNull) ? rt::Nullable<QString>(QStringLiteral("0")) : std::nullopt;
    const QString t = rt::Trim(*value);
    // Text that is not a number comes back untrimmed, exactly as it was passed in.
    if (!rt::IsNumber(t))
        return value;
    const qsizetype point = rt::Pos(t, u".");
    // "1.25" has its point at 2 and a size of 4, so it has 2 places. With 2 decimals it is
    // returned as it is; with 1 it is rounded or truncated.
    if (point == 0 || !decimals || t.size() - point <= *decimals)
        return t;
    // A negative number of decimals is treated as 0.
    const int places = std::max<int>(0, *decimals);
    const rt::Decimal d = rt::Dec(t);
    return (rt::isTrue(round) ? d.round(places) : d.truncate(places)).toString();
}
