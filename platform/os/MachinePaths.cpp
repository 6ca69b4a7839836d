/*
 * Places lock files. The folder comes from QUORVANTA_LOCK_DIR or a fixed default, EnsureDirectory
 * creates it along with missing parents, and LockFileName turns an object name into a file name of
 * plain characters.
 */
#include "platform/os/MachinePaths.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace os {

QString LockDirectory()
{
    const QString fromEnv = qEnvironmentVariable("QUORVANTA_LOCK_DIR");
    return fromEnv.isEmpty() ? QStringLiteral("/var/tmp/quorvanta/locks") : fromEnv;
}

bool EnsureDirectory(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    // Recursion stops at the root, whose absolute parent is itself. Each level created gets mode
    // 0700.
    if (parent != folder && !EnsureDirectory(parent))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because the folder may appear between the check and mkdir; the final
    // isDir still rejects a non-folder of that name.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(folder).isDir();
}

QString LockFileName(const QString& objectName, const QString& suffix)
{
    QString out;
    const QByteArray utf8 = objectName.toUtf8();
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '-' || u == '_';
        if (plain)
            out += QChar(u);
        else
            out += QStringLiteral("%%%1").arg(u, 2, 16, QChar('0')).toUpper();
    }
    if (out.isEmpty())
        out = QStringLiteral("%00");
    return out + suffix;
}

} // namespace os
