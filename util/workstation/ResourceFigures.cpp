/*
 * Measures memory and disk once, from the system or from a test-set source, and turns the figures
 * into the window texts and graph shares, each cut toward zero.
 */
#include "util/workstation/ResourceFigures.h"

#include "platform/core/StringFormat.h"
#include "platform/os/SystemFigures.h"

#include <QDir>
#include <limits>

namespace {

std::function<ResourceFigures()>& source()
{
    // Empty until a test sets it, so measureResources reads the system.
    static std::function<ResourceFigures()> s;
    return s;
}

QString megabytes(quint64 bytes)
{
    // The integer division comes first: 1,999,999 bytes gives 1.
    return rt::String(double(bytes / 1000000), QStringLiteral("###,###"));
}

// Truncate(part / whole x 100), computed on whole numbers so nothing is rounded up.
int share(quint64 part, quint64 whole)
{
    // Beyond kSafe, part * 100 would overflow 64 bits, so whole is divided by 100 instead; 50 of
    // 200 gives 5000 / 200 = 25.
    constexpr quint64 kSafe = std::numeric_limits<quint64>::max() / 100;
    return part <= kSafe ? int(part * 100 / whole) : int(part / (whole / 100));
}

} // namespace

ResourceFigures measureResources()
{
    if (source())
        return source()();
    const os::MemoryFigures memory = os::Memory();
    const os::DiskFigures disk = os::Disk(QDir::currentPath());
    return { memory.totalPhysical, memory.availablePhysical, memory.loadPercent, disk.valid, disk.totalBytes,
        disk.freeBytes };
}

void setResourceFiguresSource(std::function<ResourceFigures()> s)
{
    source() = std::move(s);
}

QString totalMemoryText(const ResourceFigures& figures)
{
    return megabytes(figures.totalMemory) + QStringLiteral(" Mb");
}

QString freeMemoryText(const ResourceFigures& figures)
{
    // A zero total means no figure from the system; returning early also keeps share from dividing
    // by zero.
    if (figures.totalMemory == 0)
        return {};
    return megabytes(figures.availableMemory) + QStringLiteral(" Mb (")
        + rt::String(double(share(figures.availableMemory, figures.totalMemory)), QStringLiteral("###"))
        + QStringLiteral(" %)");
}

QString freeDiskText(const ResourceFigures& figures)
{
    if (!figures.diskMeasured || figures.diskTotal == 0)
        return {};
    return megabytes(figures.diskFree) + QStringLiteral(" Mb (")
        + QString::number(share(figures.diskFree, figures.diskTotal)) + QStringLiteral(" %)");
}

int freeMemoryShare(const ResourceFigures& figures)
{
    // A load outside 0..100 is clamped first, so a load of 130 gives 0.
    return figures.totalMemory == 0 ? 0 : 100 - qBound(0, figures.memoryLoad, 100);
}

int freeDiskShare(const ResourceFigures& figures)
{
    return figures.diskMeasured && figures.diskTotal > 0 ? share(figures.diskFree, figures.diskTotal) : 0;
}
