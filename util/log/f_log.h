#pragma once
// f_log: the one function through which the system records events and errors. One call is
// one entry of six texts (level, category, component, script, error code, message).
//
// An entry whose level number is above g_log_level is dropped. Every other entry becomes a
// line of the text log (f_logger). Entries of level "u", "s" or "1" also become one row of
// the error-log table on sqlca, committed at once unless the level holds "no commit"; the
// COMMIT takes everything pending on sqlca with it, which callers rely on. When the row
// cannot be stored (no key, a failed save or a failed COMMIT; sqlca without a session is not
// asked for a key, and reports no error of its own) the entry is appended to the
// offline error-log file, if the application named one, for f_offline to load later; the
// record carries the row's key, so a row whose COMMIT went through although its answer was
// lost is not stored a second time.
// g_log_busy keeps an entry that f_log causes itself (an SQL error of the key read) out of
// the table and the offline file; it is reset on every way out of f_log.

#include "platform/core/Nullable.h"

#include <QString>

void f_log(const rt::Nullable<QString>& level, const rt::Nullable<QString>& category,
    const rt::Nullable<QString>& component, const rt::Nullable<QString>& script,
    const rt::Nullable<QString>& errorCode, const rt::Nullable<QString>& message);

// Test seam: runs right after the entry's COMMIT returned, before its status is read (a test
// plays a lost answer there).
void SetLogCommitHookForTesting(void (*hook)());
