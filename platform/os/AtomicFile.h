#pragma once
// Replaces the whole content of a file so that a reader, and the file after a crash or a power loss
// at any moment, shows either the old content or the new one, never a mix: the new bytes go to a
// temporary file in the same folder (a rename only works within one file system), are flushed to the
// disk, the temporary file is renamed over the file, and the folder is flushed so that the rename
// survives too. Every writer of the tree that rewrites a file (the registry store, INI files) goes
// through here.
//
// A rewrite keeps the permission bits of the file it replaces; a new file gets mode 0600 (settings
// files may hold the database password). The temporary file is never reached through a symbolic link.

#include <QByteArray>
#include <QString>

namespace os {

struct ReplaceOptions {
    // The caller holds a lock that keeps every other writer of this file out. The temporary file then
    // has one fixed name (the file's path + ".tmp"), and one left behind by a writer that died is
    // removed first. Without the lock each write gets a temporary file of its own, so writers of
    // several processes never write into one another's.
    bool callerHoldsLock = false;
};

// true when the new content is in place. On failure the file is unchanged, no temporary file is left,
// and error (when given) says what failed.
[[nodiscard]] bool ReplaceFile(const QString& path, const QByteArray& bytes,
    const ReplaceOptions& options = {}, QString* error = nullptr);

// Rename or delete a file, then flush its folder, so that the change survives a power loss before the
// caller goes on (a replay that records in a database which file it has stored relies on that). Both
// names of a rename lie in one folder. false (errno tells why) when the rename or delete fails.
[[nodiscard]] bool RenameFileDurably(const QString& from, const QString& to);
[[nodiscard]] bool DeleteFileDurably(const QString& path);

// Puts a finished file in place under a name that nothing holds yet: the rename happens only when `to`
// does not exist, tested and done in one step, so of several processes that publish the same name at
// once exactly one succeeds and the others keep their file `from` (false, errno EEXIST). The folder
// is flushed after a rename, as above. false (errno tells why) when the rename fails otherwise. (On a
// file system with neither an exclusive rename nor hard links the test and the rename are two steps.)
[[nodiscard]] bool RenameFileIfAbsent(const QString& from, const QString& to);

// Test seam: the hook runs in the writer at each of these steps (a test kills the writer there).
enum class ReplaceStep {
    HalfWritten, // half of the new bytes are in the temporary file
    Written, // the temporary file is complete and flushed; the file itself is untouched
    Renamed, // the new content is in place; the folder is not flushed yet
};
void SetReplaceHookForTesting(void (*hook)(ReplaceStep));

} // namespace os
