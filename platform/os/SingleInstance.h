#pragma once
// The application's single-instance test (the stand-in for a named mutex created with initial
// ownership and never closed). The first call for a name takes an exclusive flock on a lock file
// named after the application and keeps it until the process ends; the kernel drops it when the
// process dies, so a crash never blocks the next start.
// Rule kept from the original: a second call in the same process answers "running", because the
// original's second create found its own object and got "already exists".

#include <QString>

namespace os {

// true: another instance (or an earlier call in this process) holds the name. When the lock file
// cannot be created at all, the answer is false: better a second instance than none.
bool IsInstanceRunning(const QString& applicationName);

} // namespace os
