#pragma once
// A scan log sink for tests: keeps each entry as "level component/script: message".

#include "ancestor/scanner/ScanLog.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failures for QString comparisons.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class RecordingScanLog : public ScanLog {
public:
    QStringList lines;

    void write(const ScanLogEntry& e) override
    {
        const char* component = e.component();
        lines << QStringLiteral("%1 %2/%3: %4")
                     .arg(e.levelText(), QString::fromLatin1(component ? component : "scanner"),
                         QString::fromLatin1(e.script), e.text());
    }
};
