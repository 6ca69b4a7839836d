#pragma once
// Current directory and folder helpers. Relative names everywhere in the system (INI files, bare file
// names in existence tests) resolve against the current directory.

#include <QString>

namespace os {

QString CurrentDirectory();
// false when the folder does not exist or cannot be entered
[[nodiscard]] bool ChangeDirectory(const QString& path);
bool DirectoryExists(const QString& path);

// folder + separator + name. An empty folder gives the name alone: joining never turns a missing
// folder into the filesystem root. A folder that already ends in a separator gets no second one.
QString JoinPath(const QString& folder, const QString& name);

} // namespace os
