#pragma once
// Memory and disk figures for the information windows, as 64-bit byte counts. The disk figures ask
// the filesystem that holds the given path; they never change the current directory.

#include <QString>

namespace os {

struct MemoryFigures {
    quint64 totalPhysical = 0;
    quint64 availablePhysical = 0;
    int loadPercent = 0; // used share of physical memory, 0..100; 0 when the total is unknown
};

struct DiskFigures {
    bool valid = false;
    quint64 totalBytes = 0;
    quint64 freeBytes = 0; // available to the calling user
};

MemoryFigures Memory();
DiskFigures Disk(const QString& path);

// part * 100 / whole, 0 when whole is 0.
int PercentOf(quint64 part, quint64 whole);

} // namespace os
