#include "util/text/f_isnondecimalnumber_dec.h"

#include "util/text/NumberEntryCheck.h"

namespace {

rt::Nullable<NumberEntryBound> bound(const rt::Nullable<rt::Decimal>& b)
{
    if (!b)
        return std::nullopt;
    return NumberEntryBound { *b, b->toString() };
}

} // namespace

bool f_isnondecimalnumber_dec(const rt::Nullable<QString>& text, const rt::Nullable<rt::Decimal>& lowerBound,
    const rt::Nullable<rt::Decimal>& upperBound, QString& message)
{
    return checkNumberEntry(text, bound(lowerBound), bound(upperBound), message);
}
