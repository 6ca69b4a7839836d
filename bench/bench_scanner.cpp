// The scanner's work per scan, on one core:
//   Gs1Parse            the parse alone (McKesson test, GS1-128 elements, GTIN check, expiry date)
//                       over a mix of labels; with a file named on the command line (one scan a
//                       line, the group separator as byte 0x1D) it parses those scans instead, so
//                       the same scans can be fed to another parser and the figures compared
//   ParseAndResolve     parse plus supply-key resolution over caches of 100,000 barcodes, NDCs
//                       and lots (three of four scans hit, the rest miss)
//   ResolveByFind       the baseline: the same resolution by the cache's Find with a search
//                       expression built per step from the scanned text, as the system did
//   IndexBuild          building the three indexes after a change of the caches (items: rows)
// Counters: scans per second (items_per_second) and heap allocations per scan (allocs), counted
// by the replaced operator new below. Log lines go to a sink that keeps nothing, as a window
// whose log level drops parsing detail does. Run from the release build:
// build/release/bench/bench_scanner [scans.txt] [--benchmark_filter=...]
#include "ancestor/scanner/BarcodeParse.h"
#include "ancestor/scanner/tests/ScannerCacheFixture.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_allocations { 0 };
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kCacheRows = 100000;
std::vector<QString> g_fileScans; // from the command line

class NullLog : public ScanLog {
public:
    void write(const ScanLogEntry& e) override { benchmark::DoNotOptimize(&e); }
};

QString ndcOf(int i)
{
    return QStringLiteral("%1").arg(i * 7 + 1000000, 10, 10, QLatin1Char('0'));
}

QString gtinOf(const QString& ndc)
{
    const QString data = QStringLiteral("003") + ndc;
    int sum = 0;
    for (int k = 0; k < 13; ++k)
        sum += (data[k].unicode() - u'0') * (k % 2 == 0 ? 3 : 1);
    return data + QChar(u'0' + (10 - sum % 10) % 10);
}

QString lotOf(int i)
{
    return QStringLiteral("LOT%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Label i as scanned: identifier, GTIN, expiry, lot; every third ends its lot with a group
// separator before the expiry, as scanners send it.
QString scanOf(int i)
{
    const QString gtin = gtinOf(ndcOf(i));
    if (i % 3 == 0)
        return QStringLiteral("]C101") + gtin + QStringLiteral("10") + lotOf(i) + QChar(29)
            + QStringLiteral("17270200");
    return QStringLiteral("]C101") + gtin + QStringLiteral("17270215") + QStringLiteral("10") + lotOf(i);
}

std::vector<QString> mixedScans()
{
    std::vector<QString> scans;
    for (int i = 0; i < 1000; ++i) {
        // Three of four labels are cached; the fourth lies beyond the caches.
        scans.push_back(scanOf(i % 4 == 3 ? kCacheRows + i : i * (kCacheRows / 1000)));
    }
    scans.push_back(QStringLiteral("]C031234567890ABCDE")); // a McKesson label
    scans.push_back(QStringLiteral("NOIDENTIFIER"));
    return scans;
}

struct Caches : ScannerCacheFixture {
    Caches()
    {
        // The text the parse leaves to look up: the scan without its identifier.
        load(barcodes, [](int i) {
            return std::vector<rt::Value> { rt::Value::fromString(scanOf(i).mid(3)),
                rt::Value::fromLong(i + 1), rt::Value::fromLong(0) };
        });
        load(ndcs, [](int i) {
            return std::vector<rt::Value> { rt::Value::fromLong(i + 1), rt::Value::fromLong(i + 1),
                rt::Value::fromString(ndcOf(i)), rt::Value::fromLong(0) };
        });
        load(lots, [](int i) {
            return std::vector<rt::Value> { rt::Value::fromLong(i + 1), rt::Value::fromLong(i + 1),
                rt::Value::fromString(lotOf(i)) };
        });
        resolver.prepare();
    }

    template <typename Row> static void load(grid::DataGrid& g, Row row)
    {
        g.beginLoad(kCacheRows);
        for (int i = 0; i < kCacheRows; ++i)
            g.appendLoadedRow(row(i));
        g.endLoad();
    }
};

Caches& caches()
{
    static Caches c;
    return c;
}

void report(benchmark::State& state, std::uint64_t allocationsBefore)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()));
    state.counters["allocs"]
        = benchmark::Counter(double(g_allocations.load() - allocationsBefore) / double(state.iterations()));
}

void Gs1Parse(benchmark::State& state)
{
    const std::vector<QString> scans = g_fileScans.empty() ? mixedScans() : g_fileScans;
    NullLog log;
    std::size_t i = 0;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        const ScanParseResult r = parseScan(scans[i], {}, &log);
        benchmark::DoNotOptimize(r);
        if (++i == scans.size())
            i = 0;
    }
    report(state, before);
}
BENCHMARK(Gs1Parse);

void ParseAndResolve(benchmark::State& state)
{
    Caches& c = caches();
    const std::vector<QString> scans = mixedScans();
    NullLog log;
    std::size_t i = 0;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        const ScanParseResult r = parseScan(scans[i], {}, &log);
        const SupplyKeys k = c.resolver.resolve(r.barcode, r.ndc, r.lotNumber, 21, &log);
        benchmark::DoNotOptimize(k);
        if (++i == scans.size())
            i = 0;
    }
    report(state, before);
}
BENCHMARK(ParseAndResolve);

// The search expressions of the original steps, built from the scanned text, over rows 1 to
// the row count (only the searches; the keys are read as the index does).
void ResolveByFind(benchmark::State& state)
{
    Caches& c = caches();
    const std::vector<QString> scans = mixedScans();
    std::size_t i = 0;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state) {
        const ScanParseResult r = parseScan(scans[i], {}, nullptr);
        const int b
            = c.barcodes.Find(QStringLiteral("barcode='") + r.barcode.toString() + QStringLiteral("'"), 1,
                c.barcodes.RowCount());
        int supply = b > 0 ? int(c.barcodes.GetItemNumber(b, u"tablekey").value_or(0)) : 0;
        int n = 0;
        if (!r.ndc.isEmpty())
            n = c.ndcs.Find(QStringLiteral("nationaldrugcode='") + r.ndc.toString() + QStringLiteral("'"), 1,
                c.ndcs.RowCount());
        if (!r.lotNumber.isEmpty() && supply > 0)
            n += c.lots.Find(QStringLiteral("lotnumber='") + r.lotNumber.toString()
                    + QStringLiteral("' and supplykey=") + QString::number(supply),
                1, c.lots.RowCount());
        benchmark::DoNotOptimize(n);
        if (++i == scans.size())
            i = 0;
    }
    report(state, before);
}
BENCHMARK(ResolveByFind)->Unit(benchmark::kMicrosecond)->Iterations(200);

void IndexBuild(benchmark::State& state)
{
    Caches& c = caches();
    int flip = 0;
    for (auto _ : state) {
        flip ^= 1;
        // A changed row makes each index stale, as a load or a refresh does.
        c.barcodes.SetItem(1, u"ravelbay_supplykey", rt::Value::fromLong(flip));
        c.ndcs.SetItem(1, u"ravelbay_supplykey", rt::Value::fromLong(flip));
        c.lots.SetItem(1, u"lotkey", rt::Value::fromLong(1 + flip));
        c.resolver.prepare();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 3 * kCacheRows);
}
BENCHMARK(IndexBuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // What is left after the benchmark's own flags: an optional file of scans.
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 2;
        }
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            g_fileScans.push_back(QString::fromLatin1(line));
        }
        if (g_fileScans.empty()) {
            std::fprintf(stderr, "%s holds no scans\n", argv[1]);
            return 2;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
