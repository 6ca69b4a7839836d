/*
 * Pairs each decimal bound with its plain text form, and checkNumberEntry then performs every
 * check.
 */
#include "util/text/f_isnondecimalnumber_dec.h"

#include "util/text/NumberEntryCheck.h"

bool f_isnondecimalnumber_dec(const rt::Nullable<QString>& text, const rt::Nullable<rt::Decimal>& lowerBound,
    const rt::Nullable<rt::Decimal>& upperBound, QString& message)
{
    return checkNumberEntry(text, numberEntryBound(lowerBound), numberEntryBound(upperBound), message);
}
