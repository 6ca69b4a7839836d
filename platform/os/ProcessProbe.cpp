/*
 * Scans every numeric directory of /proc except this process's own. For each it reads the command
 * name and the first argument, and answers true at the first match with any non-empty requested
 * name.
 */
#include "platform/os/ProcessProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace os {

namespace {
QByteArray readSmall(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096);
}
} // namespace

bool IsProcessRunning(const QStringList& programNames)
{
    if (programNames.isEmpty())
        return false;
    const QString self = QString::number(::getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QString base = QStringLiteral("/proc/") + pid;
        // The kernel keeps 15 characters of the command name; the first argument carries the whole.
        const QString comm = QString::fromLocal8Bit(readSmall(base + QStringLiteral("/comm"))).trimmed();
        const QByteArray cmdline = readSmall(base + QStringLiteral("/cmdline"));
        // The first argument is everything before the first NUL of cmdline, reduced to its file
        // name, so "/usr/bin/cab" gives "cab"; without a NUL, left(-1) keeps the whole.
        const QString argv0
            = QFileInfo(QString::fromLocal8Bit(cmdline.left(cmdline.indexOf('\0')))).fileName();
        for (const QString& name : programNames) {
            if (name.isEmpty())
                continue;
            // The command name is compared only for names that fit its 15 characters, so a
            // 20-character name can match only through argv0.
            if (argv0 == name || (name.size() <= 15 && comm == name))
                return true;
        }
    }
    return false;
}

} // namespace os
