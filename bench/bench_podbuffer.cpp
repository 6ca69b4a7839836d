// The column stores' array (PodBuffer) against std::vector on what a retrieval does to it:
//   AppendInts   one 64-bit value per row pushed onto an empty array (a number or date column)
//   AppendTexts  a text pool grown by each text's length and written in place (a char column:
//                the row loader writes the characters straight into the slot it is given)
//   Refill       the same values again after clear() (a refresh that retrieves the rows again)
// Each runs for 1,000,000 and 10,000,000 rows. The counter page_faults (minor faults per
// iteration) shows where the time goes: new memory costs a fault per page on first touch, and
// PodBuffer's mappings ask for large pages. Run from the release build:
// build/<dir>/bench/bench_podbuffer.
#include "platform/grid/PodBuffer_p.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <vector>

namespace {

long minorFaults()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Faults per iteration since `before`, and rows per second.
void report(benchmark::State& state, long before, std::size_t rows)
{
    state.counters["page_faults"] = double(minorFaults() - before) / double(state.iterations());
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(rows));
}

// One value per row, as a retrieval appends a number column.
template <typename Buf> void appendRows(Buf& b, std::size_t rows)
{
    for (std::size_t i = 0; i < rows; ++i)
        b.push_back(std::int64_t(i) * 3);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
}

template <typename Buf> void BM_AppendInts(benchmark::State& state)
{
    const auto rows = std::size_t(state.range(0));
    const long faults = minorFaults();
    for (auto _ : state) {
        Buf b;
        appendRows(b, rows);
    }
    report(state, faults, rows);
}

// Text lengths 6 to 14 as in the grid benchmark's names.
inline std::size_t textLength(std::size_t i)
{
    return 6 + (i * 2654435761u >> 7) % 9;
}

template <typename Buf> void BM_AppendTexts(benchmark::State& state)
{
    const auto rows = std::size_t(state.range(0));
    const long faults = minorFaults();
    for (auto _ : state) {
        Buf pool;
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t start = pool.size();
            const std::size_t n = textLength(i);
            pool.resize(start + n);
            char16_t* slot = pool.data() + start;
            for (std::size_t k = 0; k < n; ++k)
                slot[k] = char16_t(u'a' + (i + k) % 26);
        }
        benchmark::DoNotOptimize(pool.data());
        benchmark::ClobberMemory();
    }
    report(state, faults, rows);
}

template <typename Buf> void BM_Refill(benchmark::State& state)
{
    const auto rows = std::size_t(state.range(0));
    Buf b;
    appendRows(b, rows);
    const long faults = minorFaults();
    for (auto _ : state) {
        b.clear();
        appendRows(b, rows);
    }
    report(state, faults, rows);
}

using Pod64 = grid::PodBuffer<std::int64_t>;
using Vec64 = std::vector<std::int64_t>;
using Pod16 = grid::PodBuffer<char16_t>;
using Vec16 = std::vector<char16_t>;

BENCHMARK_TEMPLATE(BM_AppendInts, Pod64)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AppendInts, Vec64)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AppendTexts, Pod16)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AppendTexts, Vec16)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refill, Pod64)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Refill, Vec64)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

} // namespace
