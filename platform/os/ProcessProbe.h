#pragma once
// Finds a running process by its program name: the diagnostic program refuses to start while the
// cabinet program runs, which the original detected by its window classes. Here the probe compares
// the names against each process's command name and the file name of its first argument.

#include <QStringList>

namespace os {

// true when some process of the machine (other than this one) runs under one of the names (exact,
// case-sensitive).
bool IsProcessRunning(const QStringList& programNames);

} // namespace os
