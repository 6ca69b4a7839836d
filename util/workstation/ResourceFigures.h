#pragma once
// The memory and disk figures of the information windows and the texts they show, measured once
// when a window opens. Megabytes are 1,000,000 bytes; every figure is cut toward zero, never
// rounded; counts are 64-bit, so large drives and memories are not cut to 32 bits.
// - totalMemoryText: megabytes under "###,###" + " Mb".
// - freeMemoryText: free megabytes + " Mb (" + free share under "###" + " %)".
// - freeDiskText: free megabytes + " Mb (" + free share + " %)"; "" when the disk was not measured.
// - freeMemoryShare / freeDiskShare: the free share 0..100 for the graph (100 - memory load; the
//   disk's free bytes over its total; 0 when the disk was not measured).
// A total of 0 (no figure from the system) gives no share: the texts that hold a share are ""
// and the graph's share is 0, never a division by zero.
// The disk measured is the one that holds the current directory. Tests set the figures.

#include <QString>
#include <functional>

struct ResourceFigures {
    quint64 totalMemory = 0;
    quint64 availableMemory = 0;
    int memoryLoad = 0; // used share of the memory, 0..100
    bool diskMeasured = false;
    quint64 diskTotal = 0;
    quint64 diskFree = 0;
};

ResourceFigures measureResources();
// Test seam: while set, measureResources answers this instead of the system.
void setResourceFiguresSource(std::function<ResourceFigures()> source);

QString totalMemoryText(const ResourceFigures& figures);
QString freeMemoryText(const ResourceFigures& figures);
QString freeDiskText(const ResourceFigures& figures);
int freeMemoryShare(const ResourceFigures& figures);
int freeDiskShare(const ResourceFigures& figures);
