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

// A bound as the two functions take it (null: no bound), with its text as the message writes it.
rt::Nullable<NumberEntryBound> numberEntryBound(const rt::Nullable<qint16>& bound);
rt::Nullable<NumberEntryBound> numberEntryBound(const rt::Nullable<rt::Decimal>& bound);

bool checkNumberEntry(const rt::Nullable<QString>& text, const rt::Nullable<NumberEntryBound>& lower,
    const rt::Nullable<NumberEntryBound>& upper, QString& message);
