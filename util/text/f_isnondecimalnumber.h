#pragma once
// f_isnondecimalnumber: checks a typed number. On entry the message may ask for decimals:
// "dec" (any letter case) followed by the largest number of places ("dec2"); "dec" alone or
// with a rest that is no number allows 0 places. Without that request the text must be a
// whole number. The checks run in this order and the first failure sets its message and
// answers FALSE: not a number; too many places / a point where a whole number is asked for;
// an "E" (exponent) anywhere; below the lower bound; above the upper bound. Null bounds are
// not checked. The message is "" on success. A null text passes every check.
//
// A value too large for the comparison (beyond the 32-bit range for a whole number, beyond the
// decimal's 38 digits otherwise) is refused with "Value is invalid.": it must not slip past the
// bounds by wrapping.

#include "platform/core/Nullable.h"

#include <QString>

bool f_isnondecimalnumber(const rt::Nullable<QString>& text, const rt::Nullable<qint16>& lowerBound,
    const rt::Nullable<qint16>& upperBound, QString& message);
