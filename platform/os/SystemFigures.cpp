/*
 * Reads memory figures from sysinfo, refined by /proc/meminfo, and disk figures from QStorageInfo,
 * and turns byte counts into percentages through PercentOf.
 */
#include "platform/os/SystemFigures.h"

#include <QFile>
#include <QStorageInfo>

#include <sys/sysinfo.h>

namespace os {

int PercentOf(quint64 part, quint64 whole)
{
    if (whole == 0)
        return 0;
    if (part >= whole)
        return 100;
    // Computed in long double so that part * 100 cannot overflow 64 bits; the result is truncated,
    // so 1 of 3 gives 33 and 2 of 3 gives 66.
    return static_cast<int>(static_cast<long double>(part) * 100.0L / static_cast<long double>(whole));
}

MemoryFigures Memory()
{
    MemoryFigures figures;
    struct sysinfo info = {};
    if (::sysinfo(&info) == 0) {
        // mem_unit is the byte size of each unit sysinfo reports, and a 0 is treated as 1.
        const quint64 unit = info.mem_unit ? info.mem_unit : 1;
        figures.totalPhysical = quint64(info.totalram) * unit;
        figures.availablePhysical = (quint64(info.freeram) + quint64(info.bufferram)) * unit;
    }
    // MemAvailable counts reclaimable cache too; prefer it when the kernel offers it.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = meminfo.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool ok = false;
            // Skips the 13 characters of "MemAvailable:" and takes the first word, so
            // "MemAvailable:   2048 kB" gives 2048 KiB, that is 2097152 bytes.
            const quint64 kib = line.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
            if (ok)
                figures.availablePhysical = kib * 1024;
        }
    }
    // The clamp keeps the unsigned subtraction of available from total from wrapping below zero.
    if (figures.availablePhysical > figures.totalPhysical)
        figures.availablePhysical = figures.totalPhysical;
    figures.loadPercent = PercentOf(figures.totalPhysical - figures.availablePhysical, figures.totalPhysical);
    return figures;
}

DiskFigures Disk(const QString& path)
{
    DiskFigures figures;
    if (path.isEmpty())
        return figures;
    QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return figures;
    figures.valid = true;
    figures.totalBytes = quint64(qMax<qint64>(0, storage.bytesTotal()));
    figures.freeBytes = quint64(qMax<qint64>(0, storage.bytesAvailable()));
    return figures;
}

} // namespace os
