/*
 * Converts the 16-bit bounds into decimal bounds with their text and leaves every check to
 * checkNumberEntry.
 */
#include "util/text/f_isnondecimalnumber.h"

#include "util/text/NumberEntryCheck.h"

bool f_isnondecimalnumber(const rt::Nullable<QString>& text, const rt::Nullable<qint16>& lowerBound,
    const rt::Nullable<qint16>& upperBound, QString& message)
{
    return checkNumberEntry(text, numberEntryBound(lowerBound), numberEntryBound(upperBound), message);
}
