#pragma once
// The library's palette registration: every client component on the page "Quorvanta".

namespace Quorvanta {
// DComponentLogger, DControlLogger, DDatabase, DQuery, DQueryIter, DSequence, DDbError and
// DStoredProcedure, in this order.
void Register();
} // namespace Quorvanta
