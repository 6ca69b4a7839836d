#pragma once
// Clocks and the audible signal. Waits measure with the monotonic clock, which neither midnight nor a
// clock change moves.

#include <QtGlobal>

namespace os {

qint64 MonotonicMilliseconds();

// The terminal bell on standard error when it is a terminal; window code uses the desktop's beep.
void Beep();

} // namespace os
