#pragma once
// The checks that f_isnondecimalnumber and f_isnondecimalnumber_dec share: the decimal request
// read from the message on entry, the number, decimal-place and exponent tests, and the bound
// comparisons with their messages. The two functions differ only in the type of their bounds,
// which both hand over here as decimals with their message text.

#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"

#include <QString>

struct NumberEntryBound {
    rt::Decimal value;
    QString text; // as the message writes it
};

bool checkNumberEntry(const rt::Nullable<QString>& text, const rt::Nullable<NumberEntryBound>& lower,
    const rt::Nullable<NumberEntryBound>& upper, QString& message);
