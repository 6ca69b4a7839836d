#pragma once
// New row keys from the database's sequences, one value per call through a dynamic cursor on
// sqlca (declare, prepare, open, fetch, close). f_getnextkey reads the sequence
// "next" + name + "key", f_getnextkey_nonstandard the sequence its caller names. A failed
// step (SQLCode -1) is reported once through f_sqlerror with its own message and the later
// steps are skipped; the result is then 0, except that a close failing after a fetched key
// still gives the key. A fetch without a row gives 0 without a report.
//
// The sequence name enters the statement text, so it must be a plain name: a letter, then
// letters, digits and "_", 30 characters at most. Any other name runs no statement and is
// reported as a failed DECLARE, with key 0.

#include "platform/core/Nullable.h"

#include <QString>

qint32 f_getnextkey(const rt::Nullable<QString>& name);
qint32 f_getnextkey_nonstandard(const rt::Nullable<QString>& sequence);
