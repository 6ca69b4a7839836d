#pragma once
// f_offline: loads the offline error-log file (see OfflineLogFile) of the given name from
// the install folder (registry value "path" of g_registry_root + "\system") into the
// error-log table on sqlca, then deletes the file. Answers 0 when there is no file (or no
// install folder), -1 when the run failed, otherwise the number of rows stored.
//
// Each record gets a fresh key from nextErrLogkey; a record whose application or user no
// longer exists is dropped, and so is one whose row is in the table already (its record names
// the key f_log took, and the row under that key holds the record's values: f_log's COMMIT
// went through, its answer was lost). All rows of one file are one transaction of sqlca, committed at
// the end, or rolled back when a key, a save or a lookup fails; the file then stays. The
// file's lock is held for the whole run (f_log waits for it a short while, then gives its
// record up); the busy pointer shows while it runs.
//
// No record is stored twice, whenever the process dies: the run first renames the file to
// "<file>.replay-<id>" (a new id each time), and with every row it stores it records in the
// table offlinereplay, in the same transaction, how many records of that id are done. A
// COMMIT therefore takes rows and progress together, also one that f_log makes during the
// run (when it logs an SQL error). A file found under such a name was left by a run that was
// cut short: the next run takes it on first and passes over the records its progress names.
// After a failed run whose rows nobody committed, the file goes back under its own name. A file
// whose rows are committed but that cannot be deleted keeps its replay name and its progress (with
// a line in the text log): the next run stores none of its records again and deletes it.
//
// Damaged records (OfflineLogFile.h) are skipped with one line in the text log per file. A
// file that holds text but no whole record is kept as "<file>.unreadable-<time>" (with a line
// in the text log), never deleted; an empty file is deleted. A file that cannot be read, or is
// larger than OfflineLogFile::kMaxFileBytes, gives -1 and stays.

#include "platform/core/Nullable.h"

#include <QString>

int f_offline(const rt::Nullable<QString>& file);

// Test seam: the hook runs at each of these steps of a replay; a test ends the process there.
enum class OfflineReplayStep {
    SetAside, // the file has its replay name; nothing is stored yet
    RecordSaved, // a row and the progress that names it are saved, not committed
    BeforeCommit, // every row of the file is saved
    Committed, // the rows are committed; the file is still there
    Deleted, // the file is gone; its progress row is still in the table
};
void SetOfflineReplayHookForTesting(void (*hook)(OfflineReplayStep));
