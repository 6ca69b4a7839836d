// Feeds the scanner's parse arbitrary scans (bytes as Latin-1 characters, so 0x1D is the group
// separator) and resolves each against a tiny set of caches. The parse must keep every result
// inside the scanned text, give a ten-character NDC for a McKesson or GS1 label and a real date
// or none (a date only from an expiry the text carries); every log line must format; the
// resolution must give keys only from rows that exist.
// The GTIN check and the expiry date also run on the raw input.
#include "ancestor/scanner/BarcodeParse.h"
#include "ancestor/scanner/tests/ScannerCacheFixture.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t kMaxScan = 4096; // longer scans only repeat elements

class FormattingLog : public ScanLog {
public:
    void write(const ScanLogEntry& e) override
    {
        check(e.level >= '1' && e.level <= '3');
        check(!e.text().isEmpty());
    }
};

// Two rows a cache, whose keys the resolution may answer; texts that scans reach often.
struct Caches : ScannerCacheFixture {
    Caches()
        : ScannerCacheFixture(R"json(["0100312345678906", 5, 50], ["1234567890", 6, null])json",
            R"json([10, 7, "1234567890", 70], [11, 5, "1234567892", null])json",
            R"json([100, 5, "A1"], [101, 7, "A1"])json")
    {
    }
};

bool inside(QStringView part, const QString& text)
{
    return part.isEmpty()
        || (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

bool oneOf(const rt::Nullable<std::int32_t>& key, std::initializer_list<std::int32_t> keys)
{
    if (!key)
        return false;
    for (const std::int32_t k : keys)
        if (*key == k)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxScan)
        return 0;
    static Caches caches;
    FormattingLog log;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));

    const ScanParseResult r = parseScan(text, {}, &log);
    check(inside(r.barcode, text) && inside(r.scannedBarcode, text) && inside(r.ndc, text)
        && inside(r.lotNumber, text) && inside(r.expirationText, text));
    check(!(r.isGs1 && r.isMcKesson));
    if (r.isMcKesson)
        check(r.barcode.size() == 10 && r.ndc.isEmpty());
    if (r.isGs1)
        check(r.ndc.size() == 10 && r.barcode.size() + kSymbologyIdLength == text.size());
    else
        check(r.ndc.isEmpty() && r.lotNumber.isEmpty() && r.expirationText.isEmpty() && !r.expirationDate);
    // A date comes only from an expiry the barcode carries; one that is no date is said to be so.
    check(!r.expirationDate || !r.expirationText.isEmpty());
    if (r.expirationDate)
        check(r.expirationDate->isValid() && r.expirationDate->year() >= 2000
            && r.expirationDate->year() <= 2099);
    check(r.lotNumber.indexOf(kGroupSeparator) < 0);

    for (const int appType : { 19, 21 }) {
        const SupplyKeys k = caches.resolver.resolve(r.barcode, r.ndc, r.lotNumber, appType, &log);
        check(oneOf(k.supplyKey, { 0, 5, 6 }) && oneOf(k.ndcKey, { 0, 10, 11 })
            && oneOf(k.lotKey, { 0, 100, 101 }));
        check(k.ravelbaySupplyKey == 0
            || (appType == 19 && (k.ravelbaySupplyKey == 50 || k.ravelbaySupplyKey == 70)));
    }

    const int gtin = gtinCheckResult(text, &log);
    check(gtin == 0 || gtin == 1);
    const rt::Nullable<QDate> date = gs1ExpirationDate(text, &log);
    check(!date || date->isValid());
    return 0;
}
