#pragma once
// f_round_or_truncate: a number text limited to `decimals` places. The text is converted only
// when it has more places than allowed; then it is rounded (half away from zero) or cut, and
// written in the decimal's plain text form (no trailing zeros). Otherwise the caller's own
// characters come back, trimmed ("1.50" with 2 places stays "1.50"). A text that is no number
// comes back untrimmed; a null value gives "0" when zeroIfNull is TRUE, else null. A null or
// negative number of places counts as "no cut" and 0 places respectively.

#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<QString> f_round_or_truncate(const rt::Nullable<QString>& value,
    const rt::Nullable<qint16>& decimals, const rt::Nullable<bool>& round,
    const rt::Nullable<bool>& zeroIfNull);
