// Supply-key resolution over three small caches: which row each step finds, the keys a receiving
// window reads, the log lines, and the index following every change of a cache.
#include "ancestor/scanner/SupplyKeyResolver_p.h"
#include "ancestor/scanner/tests/RecordingScanLog.h"
#include "ancestor/scanner/tests/ScannerCacheFixture.h"

#include <gtest/gtest.h>

namespace {

// barcode, tablekey, ravelbay_supplykey
const char* kBarcodes = R"json(
    ["B5", 5, 50], ["B5", 99, 990], ["BNULL", null, null], ["", 8, null], ["O'B", 6, null], ["B9", 9, 0],
    ["B4", 4, null])json";
// ndckey, supplykey, nationaldrugcode, ravelbay_supplykey
const char* kNdcs = R"json(
    [10, 7, "N7", 70], [11, 5, "N5", null], [12, 9, "N9", 90], [13, 3, "O'N", 30], [14, 4, "", 40])json";
// lotkey, supplykey, lotnumber
const char* kLots = R"json(
    [100, 5, "L1"], [101, 7, "L1"], [102, 7, "L7"], [103, 7, "O'L"], [104, 5, ""])json";

std::string n(const rt::Nullable<std::int32_t>& v)
{
    return v ? std::to_string(*v) : "null";
}

// supply key, NDC key, NDC supply key, lot key, lot supply key, inventory supply key.
std::string keys(const SupplyKeys& k)
{
    return n(k.supplyKey) + " " + n(k.ndcKey) + "/" + n(k.ndcSupplyKey) + " " + n(k.lotKey) + "/"
        + n(k.lotSupplyKey) + " " + std::to_string(k.ravelbaySupplyKey);
}

class Resolution : public testing::Test {
protected:
    std::string resolve(const char* barcode, const char* ndc, const char* lot, int appType = 21)
    {
        log.lines.clear();
        return keys(resolver.resolve(
            QString::fromUtf8(barcode), QString::fromUtf8(ndc), QString::fromUtf8(lot), appType, &log));
    }

    ScannerCacheFixture caches { kBarcodes, kNdcs, kLots };
    grid::DataGrid* barcodes = &caches.barcodes;
    grid::DataGrid* ndcs = &caches.ndcs;
    grid::DataGrid* lots = &caches.lots;
    SupplyKeyResolver& resolver = caches.resolver;
    RecordingScanLog log;
};

#define LINE(level, text) level " scanner/ue_barcode_scanned: " text

TEST_F(Resolution, KeysAndLogLines)
{
    struct Case {
        const char* barcode;
        const char* ndc;
        const char* lot;
        int appType;
        const char* keys;
        std::vector<const char*> log;
    };
    const Case cases[] = {
        // Barcode found, NDC not: the lot is searched with the barcode's supply key; the first
        // of two rows with one barcode wins.
        { "B5", "NX", "L1", 21, "5 0/0 100/5 0",
            { LINE("2", "Supply key of barcode found and set for barcode: B5"), LINE("2", "NDC not found"),
                LINE("2", "Lotkey found and set for lot: L1") } },
        // NDC found, barcode not: the lot is searched with the NDC's supply key.
        { "BX", "N7", "L1", 21, "0 10/7 101/7 0",
            { LINE("2", "Barcode not found"), LINE("2", "NDC key and supply key found and set for NDC: N7"),
                LINE("2", "Lotkey found and set for lot: L1") } },
        { "B5", "N7", "", 21, "5 10/7 0/0 0",
            { LINE("2", "Supply key of barcode found and set for barcode: B5"),
                LINE("2", "NDC key and supply key found and set for NDC: N7"), LINE("2", "Lot not found"),
                LINE("1", "SupplyKey MISMATCH: 5,7,0") } },
        // The lot exists only under the NDC's supply key: the second search finds it.
        { "B5", "N7", "L7", 21, "5 10/7 102/7 0",
            { LINE("2", "Supply key of barcode found and set for barcode: B5"),
                LINE("2", "NDC key and supply key found and set for NDC: N7"),
                LINE("2", "Lotkey found and set for lot: L7"), LINE("1", "SupplyKey MISMATCH: 5,7,7") } },
        // A lot number without a supply key from the barcode or the NDC is never searched.
        { "BX", "NX", "L1", 21, "0 0/0 0/0 0",
            { LINE("2", "Barcode not found"), LINE("2", "NDC not found"), LINE("2", "Lot not found") } },
        // A null supply key counts as 0: the lot is searched with the NDC's.
        { "BNULL", "N5", "L1", 21, "null 11/5 100/5 0",
            { LINE("2", "Supply key of barcode found and set for barcode: BNULL"),
                LINE("2", "NDC key and supply key found and set for NDC: N5"),
                LINE("2", "Lotkey found and set for lot: L1") } },
        // Texts compare exactly.
        { "b5", "n7", "l1", 21, "0 0/0 0/0 0",
            { LINE("2", "Barcode not found"), LINE("2", "NDC not found"), LINE("2", "Lot not found") } },
        // An empty barcode is searched like any text; an empty NDC or lot never is.
        { "", "", "", 21, "8 0/0 0/0 0",
            { LINE("2", "Supply key of barcode found and set for barcode: "), LINE("2", "NDC not found"),
                LINE("2", "Lot not found") } },
        // Apostrophes: never searched, even where a row holds the very text.
        { "O'B", "O'N", "O'L", 21, "0 0/0 0/0 0",
            { LINE("2", "Barcode not found"), LINE("2", "NDC not found"), LINE("2", "Lot not found") } },
        // A crafted scan cannot reach another row.
        { "BX' or barcode='B5", "N7' or '1'='1", "L1' or '1'='1", 21, "0 0/0 0/0 0",
            { LINE("2", "Barcode not found"), LINE("2", "NDC not found"), LINE("2", "Lot not found") } },
        // Application type 19: the barcode's own inventory supply key, else the NDC's.
        { "B5", "N7", "", 19, "5 10/7 0/0 50", {} },
        { "B9", "N9", "", 19, "9 12/9 0/0 90", {} }, // the barcode's is 0
        { "B4", "N7", "", 19, "4 10/7 0/0 70", {} }, // the barcode's is null
        { "BX", "N5", "", 19, "0 11/5 0/0 0", {} }, // the NDC's is null
        { "B5", "N5", "", 21, "5 11/5 0/0 0", {} }, // other types: always 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.barcode) + " | " + c.ndc + " | " + c.lot + " | " + std::to_string(c.appType));
        EXPECT_EQ(resolve(c.barcode, c.ndc, c.lot, c.appType), c.keys);
        if (!c.log.empty()) {
            QStringList want;
            for (const char* line : c.log)
                want << QString::fromUtf8(line);
            EXPECT_EQ(log.lines, want);
        }
    }
}

TEST_F(Resolution, MissingOrEmptyCachesFindNothing)
{
    SupplyKeyResolver none;
    RecordingScanLog noneLog;
    EXPECT_EQ(keys(none.resolve(u"B5", u"N7", u"L1", 19, &noneLog)), "0 0/0 0/0 0");
    EXPECT_EQ(noneLog.lines,
        QStringList(
            { LINE("2", "Barcode not found"), LINE("2", "NDC not found"), LINE("2", "Lot not found") }));

    barcodes->Reset();
    ndcs->Reset();
    lots->Reset();
    EXPECT_EQ(resolve("B5", "N7", "L1"), "0 0/0 0/0 0");
}

// The index follows the cache: a changed, inserted, deleted or filtered row is seen by the next
// scan, and the first matching row of the Primary buffer wins.
TEST_F(Resolution, IndexFollowsEveryChangeOfTheCache)
{
    EXPECT_EQ(resolve("B5", "", ""), "5 0/0 0/0 0");

    ASSERT_EQ(barcodes->SetItem(1, u"barcode", rt::Value::fromString(QStringLiteral("B5NEW"))), 1);
    EXPECT_EQ(resolve("B5NEW", "", ""), "5 0/0 0/0 0");
    ASSERT_EQ(barcodes->SetItem(1, u"tablekey", rt::Value::fromLong(15)), 1);
    EXPECT_EQ(resolve("B5NEW", "", ""), "15 0/0 0/0 0");

    const int row = ndcs->InsertRow(0);
    ASSERT_GT(row, 0);
    ASSERT_EQ(ndcs->SetItem(row, u"nationaldrugcode", rt::Value::fromString(QStringLiteral("N8"))), 1);
    ASSERT_EQ(ndcs->SetItem(row, u"supplykey", rt::Value::fromLong(8)), 1);
    EXPECT_EQ(resolve("BX", "N8", ""), "0 null/8 0/0 0");

    ASSERT_EQ(lots->DeleteRow(1), 1);
    EXPECT_EQ(resolve("BX", "N5", "L1"), "0 11/5 0/0 0") << "the lot of supply key 5 is gone";
    EXPECT_EQ(resolve("BX", "N7", "L1"), "0 10/7 101/7 0");

    ASSERT_EQ(barcodes->SetFilter(QStringLiteral("tablekey <> 15")), 1);
    ASSERT_EQ(barcodes->Filter(), 1);
    EXPECT_EQ(resolve("B5NEW", "", ""), "0 0/0 0/0 0") << "the filtered row is out of the search";

    resolver.prepare();
    barcodes->Reset();
    EXPECT_EQ(resolve("B5", "", ""), "0 0/0 0/0 0");
}

TEST_F(Resolution, StoreKeepsOneChangeObserver)
{
    SupplyKeyResolver second;
    EXPECT_FALSE(second.setBarcodeCache(barcodes)) << "the store already tells the first resolver";
    ASSERT_TRUE(resolver.setBarcodeCache(nullptr));
    EXPECT_EQ(barcodes->changeObserver(), nullptr);
    EXPECT_TRUE(second.setBarcodeCache(barcodes));
    EXPECT_EQ(keys(second.resolve(u"B5", u"", u"", 21, nullptr)), "5 0/0 0/0 0");
}

} // namespace
