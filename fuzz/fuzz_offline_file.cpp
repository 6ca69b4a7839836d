// Feeds arbitrary bytes to the offline error-log file reader line by line, as the replay
// does, and checks that the records it completes can be written and read back alike.
#include "util/OfflineLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    OfflineLogParser parser;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto r = parser.feedLine(line);
        if (r == OfflineLogParser::LineResult::TooLong)
            return 0;
        if (r == OfflineLogParser::LineResult::StoreRecord) {
            // A stored record written back by the writer must read back with the same keys.
            const OfflineLogRecord& rec = parser.pending();
            OfflineLogParser again;
            const QString written = OfflineLogFile::format(rec);
            for (const QString& l : written.split(QStringLiteral("\r\n")))
                (void)again.feedLine(l);
            if (!again.finish())
                std::abort();
            if (again.pending().errorKey.value_or(0) != rec.errorKey.value_or(0))
                std::abort();
        }
        start = end + 1;
    }
    (void)parser.finish();
    return 0;
}
