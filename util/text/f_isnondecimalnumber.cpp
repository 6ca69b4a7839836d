#include "util/text/f_isnondecimalnumber.h"

#include "util/text/NumberEntryCheck.h"

namespace {

rt::Nullable<NumberEntryBound> bound(const rt::Nullable<qint16>& b)
{
    if (!b)
        return std::nullopt;
    return NumberEntryBound { rt::Decimal::fromInt64(*b), QString::number(*b) };
}

} // namespace

bool f_isnondecimalnumber(const rt::Nullable<QString>& text, const rt::Nullable<qint16>& lowerBound,
    const rt::Nullable<qint16>& upperBound, QString& message)
{
    return checkNumberEntry(text, bound(lowerBound), bound(upperBound), message);
}
