// The scanner's stored line settings ("scannerport" in the registry) and the bytes a serial
// scanner sends, as anyone may have written or sent them: reading them never crashes, a usable
// field is always above 0, a port rewritten into the text reads back as that port, and no barcode
// framed from the bytes is empty, holds a line end or is longer than the buffer's limit.
#include "ancestor/scanner/ScanLineBuffer.h"
#include "ancestor/scanner/ScanPortSettings_p.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ScanPortSettings settings = ScanPortSettings::parse(text);
    for (int f = 0; f < ScanPortSettings::kFields; ++f)
        if (settings.usable(ScanPortSettings::Field(f)) < 0)
            std::abort();
    const QString rewritten = ScanPortSettings::withPort(text, QStringLiteral("7"));
    if (!rewritten.isEmpty() && ScanPortSettings::parse(rewritten).fields[ScanPortSettings::Port] != u"7")
        std::abort();

    ScanLineBuffer buffer;
    const QString bytes = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (qsizetype at = 0; at < bytes.size(); at += 7) {
        for (const QString& barcode : buffer.feed(QStringView(bytes).mid(at, 7)).barcodes) {
            if (barcode.isEmpty() || barcode.contains(u'\r') || barcode.contains(u'\n')
                || barcode.size() > ScanLineBuffer::kMaxPending)
                std::abort();
        }
        if (buffer.pending().size() > ScanLineBuffer::kMaxPending)
            std::abort();
    }
    return 0;
}
