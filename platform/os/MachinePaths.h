#pragma once
// Where machine-wide state of the workstation lives: the registry store and the lock files of the
// named mutexes and single-instance tests. Every process of the machine must agree on these folders,
// so they come from the environment with fixed defaults under /var/tmp, which any unprivileged user
// can create and which survives a reboot.

#include <QString>

namespace os {

// Folder of the lock files (named mutexes, single-instance locks): $QUORVANTA_LOCK_DIR, else
// /var/tmp/quorvanta/locks. Created on demand.
QString LockDirectory();

// Creates folder and its parents (mode 0700 for folders we create) and answers whether it exists.
[[nodiscard]] bool EnsureDirectory(const QString& folder);

// A lock-file name for an arbitrary object name: letters, digits, "-" and "_" pass unchanged,
// everything else (".", separators, control characters) is written as %XX, so a name can never
// reach outside the lock folder.
QString LockFileName(const QString& objectName, const QString& suffix);

} // namespace os
