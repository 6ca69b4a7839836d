#pragma once
// The three scanner caches with the columns the supply-key resolution reads, and a resolver over
// them: for the resolution's tests, its benchmark and its fuzzer. Rows are JSON arrays in column
// order, as inline rows of a data object (null for an empty value).

#include "ancestor/scanner/SupplyKeyResolver_p.h"
#include "platform/grid/DataGrid.h"

#include <QByteArray>

#include <cstdlib>

struct ScannerCacheFixture {
    // barcode, tablekey, ravelbay_supplykey
    static constexpr const char* kBarcodeColumns = R"json(
        {"type":"column","name":"barcode","coltype":"char(100)"},
        {"type":"column","name":"tablekey","coltype":"number"},
        {"type":"column","name":"ravelbay_supplykey","coltype":"number"})json";
    // ndckey, supplykey, nationaldrugcode, ravelbay_supplykey
    static constexpr const char* kNdcColumns = R"json(
        {"type":"column","name":"ndckey","coltype":"number"},
        {"type":"column","name":"supplykey","coltype":"number"},
        {"type":"column","name":"nationaldrugcode","coltype":"char(20)"},
        {"type":"column","name":"ravelbay_supplykey","coltype":"number"})json";
    // lotkey, supplykey, lotnumber
    static constexpr const char* kLotColumns = R"json(
        {"type":"column","name":"lotkey","coltype":"number"},
        {"type":"column","name":"supplykey","coltype":"number"},
        {"type":"column","name":"lotnumber","coltype":"char(40)"})json";

    grid::DataGrid barcodes;
    grid::DataGrid ndcs;
    grid::DataGrid lots;
    SupplyKeyResolver resolver;

    ScannerCacheFixture(const char* barcodeRows = "", const char* ndcRows = "", const char* lotRows = "")
    {
        define(barcodes, kBarcodeColumns, barcodeRows);
        define(ndcs, kNdcColumns, ndcRows);
        define(lots, kLotColumns, lotRows);
        if (!resolver.setBarcodeCache(&barcodes) || !resolver.setNdcCache(&ndcs)
            || !resolver.setLotCache(&lots))
            std::abort();
    }
    ~ScannerCacheFixture()
    {
        resolver.setBarcodeCache(nullptr);
        resolver.setNdcCache(nullptr);
        resolver.setLotCache(nullptr);
    }
    ScannerCacheFixture(const ScannerCacheFixture&) = delete;
    ScannerCacheFixture& operator=(const ScannerCacheFixture&) = delete;

    static void define(grid::DataGrid& cache, const char* columns, const char* rows)
    {
        const QByteArray json
            = QByteArray(R"({"name":"scanner_cache","objects":[)") + columns + "],\"rows\":[" + rows + "]}";
        auto definition = grid::Definition::parse(json);
        if (!definition || cache.setDefinition(definition) != 1)
            std::abort(); // a fixture that does not load is a broken test
    }
};
