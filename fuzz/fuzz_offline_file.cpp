// Feeds arbitrary bytes to the offline error-log file reader line by line, as the replay
// does, and checks that every record it stores, written again by the writer, reads back as
// one whole record with the same values (a null is written as nothing and reads back as 0 or "").
#include "util/log/OfflineLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameAsWritten(const OfflineLogRecord& a, const OfflineLogRecord& b)
{
    const auto text = [](const std::optional<QString>& v) { return v.value_or(QString()); };
    return a.errorKey.value_or(0) == b.errorKey.value_or(0) && a.dtKey.value_or(0) == b.dtKey.value_or(0)
        && a.userKey.value_or(0) == b.userKey.value_or(0) && text(a.errorDate) == text(b.errorDate)
        && text(a.systemparm) == text(b.systemparm) && text(a.subsystemparm) == text(b.subsystemparm)
        && text(a.componentparm) == text(b.componentparm)
        && text(a.subcomponentparm) == text(b.subcomponentparm)
        && text(a.errorcodeparm) == text(b.errorcodeparm) && a.errorLogKey == b.errorLogKey;
}

void checkRoundTrip(const OfflineLogRecord& record)
{
    OfflineLogParser again;
    QStringList lines = OfflineLogFile::format(record).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last line end
    for (const QString& line : lines) {
        if (again.feedLine(line) != OfflineLogParser::LineResult::Nothing)
            std::abort();
    }
    if (again.finish(true) != OfflineLogParser::LineResult::StoreRecord
        || !sameAsWritten(record, again.record()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    OfflineLogParser parser;
    qsizetype start = 0;
    bool ended = true;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        ended = end >= 0;
        if (!ended)
            end = text.size();
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (parser.feedLine(line) == OfflineLogParser::LineResult::StoreRecord)
            checkRoundTrip(parser.record());
        start = end + 1;
    }
    if (parser.finish(ended) == OfflineLogParser::LineResult::StoreRecord)
        checkRoundTrip(parser.record());
    return 0;
}
