/*
 * Thin wrappers over QDir and QFileInfo for the current directory; each refuses an empty path
 * before Qt sees it.
 */
#include "platform/os/Directory.h"

#include <QDir>
#include <QFileInfo>

namespace os {

QString CurrentDirectory()
{
    return QDir::currentPath();
}

bool ChangeDirectory(const QString& path)
{
    return !path.isEmpty() && QDir::setCurrent(path);
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    // Example: "a" and "b" give "a/b", as do "a/" and "b".
    return folder + QLatin1Char('/') + name;
}

} // namespace os
