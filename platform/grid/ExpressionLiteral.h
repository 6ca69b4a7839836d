#pragma once
// A value written as a literal of the grid's expression language, so that Find and Filter can
// compare a column with a value taken from data or typed by a user: "key = " + literal(v) finds
// exactly the rows whose key holds v, whatever characters the value holds and whatever the
// workstation's date format is.
//
//   text              quoted(): 'O~'Brien' (see Expression.h)
//   whole numbers     their digits, with "-" when negative
//   decimals          every digit they hold, no exponent (12.70 stays 12.70)
//   reals             the shortest digits that read back as the same value
//   dates             Date('yyyy-mm-dd'), read year first whatever the workstation's order
//   date-times        DateTime('yyyy-mm-dd hh:mm:ss.fff'), milliseconds kept
//   times             Time('hh:mm:ss.fff')
// A null, a boolean (the language has no boolean literal) or a real that is no number (NaN,
// infinity) has no literal: the answer is "", which callers test before they build.
// Nothing here throws.

#include "platform/core/Value.h"

#include <QString>

namespace grid {

QString literal(const rt::Value& value);

} // namespace grid
