#pragma once
// f_offline: loads the offline error-log file (see OfflineLogFile) of the given name from
// the install folder (registry value "path" of g_registry_root + "\system") into the
// error-log table on sqlca, then deletes the file. Answers 0 when there is no file (or no
// install folder), -1 when the run failed, otherwise the number of rows stored.
//
// Each record gets a fresh key from nextErrLogkey; a record whose application or user no
// longer exists is dropped. All rows of one run are one transaction of sqlca, committed at
// the end, or rolled back when a key, a save or a lookup fails; the file then stays.
// f_log may COMMIT on sqlca during the run (when it logs an SQL error), which makes the rows
// saved so far permanent: the file is then rewritten at once without those records, so no
// later run stores them twice. The file's lock is held for the whole run (f_log waits for it
// a short while, then gives its record up); the busy pointer shows while it runs. A file
// that cannot be read, or is larger than OfflineLogFile::kMaxFileBytes, gives -1 and stays.

#include "platform/core/Nullable.h"

#include <QString>

int f_offline(const rt::Nullable<QString>& file);
