#pragma once
// The supply-key resolution of a parsed scan (the scanner window's ue_barcode_scanned): the
// barcode cache gives the supply key (and, for application type 19, the inventory application's
// supply key), the NDC cache the NDC key and its supply key, the lot cache the lot key, searched
// with the lot number and the barcode's supply key, else the NDC's; supply keys that disagree are
// logged. Searches go through CacheIndex: typed compares, no expression built from scanned text,
// no allocation once the indexes are built.
//
// Rules kept:
// - Keys start at 0 on every run. A step searches only a cache that exists and has rows; the NDC
//   and lot steps only a non-empty text; a text holding an apostrophe ("'") is never searched,
//   the barcode included, and counts as not found. An empty barcode text is searched like any.
// - Barcode hit: supplyKey = tablekey; type 19: ravelbaySupplyKey = ravelbay_supplykey (null 0).
//   NDC hit: ndcKey = ndckey, ndcSupplyKey = supplykey; type 19 with ravelbaySupplyKey 0 or less:
//   ravelbaySupplyKey = the NDC row's ravelbay_supplykey (null 0). Lot: searched with supplyKey
//   when above 0, then (nothing found that way) with ndcSupplyKey when above 0; a hit gives
//   lotKey = lotkey, lotSupplyKey = supplykey. A null key column leaves its key null, and a
//   null key counts as 0 in the lot search and the key check.
// - Log lines (ScanLogSource::Resolution, script "ue_barcode_scanned"): the barcode line, the NDC
//   line, the lot line, each "found" or "not found" at level "2", then "SupplyKey MISMATCH: "
//   at level "1" when any two of supplyKey, ndcSupplyKey and lotSupplyKey, both above 0, differ.
//   A mismatch changes nothing else. Starting the delivery timer is the window's.
// Cache columns: barcodes "barcode", "tablekey", "ravelbay_supplykey"; NDCs "nationaldrugcode",
// "ndckey", "supplykey", "ravelbay_supplykey"; lots "lotnumber", "supplykey", "lotkey".

#include "ancestor/scanner/CacheIndex_p.h"
#include "ancestor/scanner/ScanLog.h"
#include "platform/core/Nullable.h"

#include <QStringView>

#include <cstdint>

namespace grid {
class DataGrid;
}

inline constexpr int kInventoryAppType = 19; // the application type whose own supply key is read

// The keys a receiving window reads after a scan (il_supplykey, il_ndckey, ...).
struct SupplyKeys {
    rt::Nullable<std::int32_t> supplyKey = 0;
    rt::Nullable<std::int32_t> ndcSupplyKey = 0;
    rt::Nullable<std::int32_t> lotSupplyKey = 0;
    std::int32_t ravelbaySupplyKey = 0; // never null
    rt::Nullable<std::int32_t> lotKey = 0;
    rt::Nullable<std::int32_t> ndcKey = 0;
    bool mismatch = false; // the "SupplyKey MISMATCH: " line was written
};

class SupplyKeyResolver {
public:
    SupplyKeyResolver();

    // The three caches (nullptr: the cache does not exist). Each index becomes the store's change
    // observer (see CacheIndex); set nullptr before a store is destroyed. False when a store
    // already has another change observer.
    bool setBarcodeCache(grid::DataGrid* store) { return m_barcodes.attach(store); }
    bool setNdcCache(grid::DataGrid* store) { return m_ndcs.attach(store); }
    bool setLotCache(grid::DataGrid* store) { return m_lots.attach(store); }

    // Builds the stale indexes now (after a load or refresh), so no scan pays for it.
    void prepare();

    // One run. barcode, ndc and lotNumber are the parse's is_barcode, is_ndc and is_lot_number.
    SupplyKeys resolve(
        QStringView barcode, QStringView ndc, QStringView lotNumber, int appType, ScanLog* log);

private:
    CacheIndex m_barcodes;
    CacheIndex m_ndcs;
    CacheIndex m_lots;
};
