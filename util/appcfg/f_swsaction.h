#pragma once
// f_swsaction: records one software action (status 147) for an application and the version it
// now runs: one row of swsaction on sqlca with its key from the sequence "swsaction" and the
// server's date and time. It neither commits nor rolls back: the row stays in the caller's
// transaction. Answers 1 saved, -1 failed. A key that could not be taken (below 1) is never
// stored: the answer is then -1 without an insert.

#include "platform/core/Nullable.h"

#include <QString>

qint16 f_swsaction(qint32 applicationKey, const rt::Nullable<QString>& version);
