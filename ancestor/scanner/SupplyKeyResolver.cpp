/*
 * Resolves a parsed scan to supply keys in three steps (barcode, NDC and lot), each searching one
 * CacheIndex and writing one log line, then checks the three supply keys against each other. The
 * lot step uses the keys that the first two produced, so the order is fixed.
 */
#include "ancestor/scanner/SupplyKeyResolver_p.h"

namespace {

// These are positions in each index's value-column list, in the order the constructor gives them.
enum BarcodeValue { kTableKey, kBarcodeRavelbay };
enum NdcValue { kNdcKey, kNdcSupplyKey, kNdcRavelbay };
enum LotValue { kLotKey, kLotSupplyKey };

constexpr const char* kScript = "ue_barcode_scanned";

void logResolutionEntry(ScanLog* log, char level, ScanLogMessage message, QStringView text = {},
    std::int64_t n0 = 0, std::int64_t n1 = 0, std::int64_t n2 = 0)
{
    if (!log)
        return;
    ScanLogEntry e;
    e.level = level;
    e.source = ScanLogSource::Resolution;
    e.script = kScript;
    e.message = message;
    // Only the first text slot is used; it is a view of the caller's text, passed to write()
    // without a copy.
    e.texts = { text, {}, {} };
    e.numbers = { n0, n1, n2 };
    log->write(e);
}

// A text with an apostrophe is never searched: it counts as not found.
bool searchable(QStringView text)
{
    return !text.contains(u'\'');
}

// A null key counts as 0 in the lot search and the key check.
std::int32_t orZero(const rt::Nullable<std::int32_t>& key)
{
    return key.value_or(0);
}

} // namespace

// The lot index is also given "supplykey", which pairs with the two-argument find in the lot step.
SupplyKeyResolver::SupplyKeyResolver()
    : m_barcodes(QStringLiteral("barcode"), QString(),
        { QStringLiteral("tablekey"), QStringLiteral("ravelbay_supplykey") })
    , m_ndcs(QStringLiteral("nationaldrugcode"), QString(),
          { QStringLiteral("ndckey"), QStringLiteral("supplykey"), QStringLiteral("ravelbay_supplykey") })
    , m_lots(QStringLiteral("lotnumber"), QStringLiteral("supplykey"),
          { QStringLiteral("lotkey"), QStringLiteral("supplykey") })
{
}

void SupplyKeyResolver::prepare()
{
    m_barcodes.prepare();
    m_ndcs.prepare();
    m_lots.prepare();
}

SupplyKeys SupplyKeyResolver::resolve(
    QStringView barcode, QStringView ndc, QStringView lotNumber, int appType, ScanLog* log)
{
    SupplyKeys k;
    const bool inventory = appType == kInventoryAppType;

    int row = -1;
    if (m_barcodes.rowCount() > 0 && searchable(barcode))
        row = m_barcodes.find(barcode);
    if (row >= 0) {
        k.supplyKey = m_barcodes.value(row, kTableKey);
        if (inventory)
            k.ravelbaySupplyKey = m_barcodes.value(row, kBarcodeRavelbay).value_or(0);
        logResolutionEntry(log, '2', ScanLogMessage::BarcodeFound, barcode);
    } else {
        logResolutionEntry(log, '2', ScanLogMessage::BarcodeNotFound);
    }

    row = -1;
    if (m_ndcs.rowCount() > 0 && !ndc.isEmpty() && searchable(ndc))
        row = m_ndcs.find(ndc);
    if (row >= 0) {
        k.ndcKey = m_ndcs.value(row, kNdcKey);
        k.ndcSupplyKey = m_ndcs.value(row, kNdcSupplyKey);
        // The barcode row's value wins; the NDC row fills it in only when the barcode step left 0
        // or less.
        if (inventory && k.ravelbaySupplyKey <= 0)
            k.ravelbaySupplyKey = m_ndcs.value(row, kNdcRavelbay).value_or(0);
        logResolutionEntry(log, '2', ScanLogMessage::NdcFound, ndc);
    } else {
        logResolutionEntry(log, '2', ScanLogMessage::NdcNotFound);
    }

    row = -1;
    if (m_lots.rowCount() > 0 && !lotNumber.isEmpty() && searchable(lotNumber)) {
        // For example, with a barcode supply key of 12 and no lot row for it, and an NDC supply
        // key of 15, the lot is searched with 12 and then with 15.
        if (orZero(k.supplyKey) > 0)
            row = m_lots.find(lotNumber, orZero(k.supplyKey));
        if (row < 0 && orZero(k.ndcSupplyKey) > 0)
            row = m_lots.find(lotNumber, orZero(k.ndcSupplyKey));
    }
    if (row >= 0) {
        k.lotKey = m_lots.value(row, kLotKey);
        k.lotSupplyKey = m_lots.value(row, kLotSupplyKey);
        logResolutionEntry(log, '2', ScanLogMessage::LotFound, lotNumber);
    } else {
        logResolutionEntry(log, '2', ScanLogMessage::LotNotFound);
    }

    const std::int32_t s = orZero(k.supplyKey);
    const std::int32_t n = orZero(k.ndcSupplyKey);
    const std::int32_t l = orZero(k.lotSupplyKey);
    // A key of 0 or below means unknown and never conflicts: keys 5, 0 and 7 mismatch on 5 against
    // 7, while 5, 0 and 0 do not.
    const auto differ = [](std::int32_t x, std::int32_t y) { return x > 0 && y > 0 && x != y; };
    if (differ(s, n) || differ(s, l) || differ(n, l)) {
        k.mismatch = true;
        // The three keys are logged as numbers in the order barcode, NDC, lot, with nulls as 0.
        logResolutionEntry(log, '1', ScanLogMessage::SupplyKeyMismatch, {}, s, n, l);
    }
    return k;
}
