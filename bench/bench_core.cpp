// Benchmarks of the run-time core: the operations a grid engine repeats per row (decimal
// arithmetic and comparison, reading number and date text, copying values, formatting).
// Run from build/release/bench.
#include "platform/core/DateTimeText.h"
#include "platform/core/Decimal.h"
#include "platform/core/StringFormat.h"
#include "platform/core/Value.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

rt::Decimal dec(const char16_t* text)
{
    // The texts given here are well-formed literals, so the parsed result is taken directly;
    // keeping the parse in setup leaves it out of the timed loops that use these values.
    return *rt::Decimal::parse(QStringView(text));
}

} // namespace

static void BM_DecimalParse(benchmark::State& state)
{
    const QString text = u"-123456.789"_qs;
    // DoNotOptimize keeps the parsed result alive, so the parse is not dropped as unused work.
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Decimal::parse(text));
}
BENCHMARK(BM_DecimalParse);

static void BM_DecimalToString(benchmark::State& state)
{
    const rt::Decimal d = dec(u"-123456.789");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.toString());
}
BENCHMARK(BM_DecimalToString);

static void BM_DecimalAddSameScale(benchmark::State& state)
{
    const rt::Decimal a = dec(u"12.34");
    rt::Decimal sum;
    // The sum carries over from pass to pass, so each addition starts from the previous pass's
    // growing total rather than from a fixed pair.
    for (auto _ : state) {
        sum = sum + a;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DecimalAddSameScale);

static void BM_DecimalAddMixedScale(benchmark::State& state)
{
    // The operands carry four and one decimal places, so each addition works across differing
    // scales.
    const rt::Decimal a = dec(u"12.3456");
    const rt::Decimal b = dec(u"7.5");
    for (auto _ : state)
        benchmark::DoNotOptimize(a + b);
}
BENCHMARK(BM_DecimalAddMixedScale);

static void BM_DecimalCompare(benchmark::State& state)
{
    // These operands also differ in decimal places, four against two, so the comparison is across
    // scales.
    const rt::Decimal a = dec(u"12.3456");
    const rt::Decimal b = dec(u"12.35");
    for (auto _ : state)
        benchmark::DoNotOptimize(a < b);
}
BENCHMARK(BM_DecimalCompare);

static void BM_DecimalDivide(benchmark::State& state)
{
    // Two divided by three has no finite decimal expansion, so the quotient ends wherever the
    // type's precision stops.
    const rt::Decimal a = dec(u"2");
    const rt::Decimal b = dec(u"3");
    for (auto _ : state)
        benchmark::DoNotOptimize(a / b);
}
BENCHMARK(BM_DecimalDivide);

static void BM_DateParse(benchmark::State& state)
{
    // A month-first date text, timed through the Date constructor that reads it.
    const QString text = u"12/31/2020"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Date(text));
}
BENCHMARK(BM_DateParse);

static void BM_DateTimeParse(benchmark::State& state)
{
    const QString text = u"2020-12-31 10:30:15.250"_qs;
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::DateTime(text));
}
BENCHMARK(BM_DateTimeParse);

// The same text into a Value, without a local QDateTime.
static void BM_DateTimePartsParse(benchmark::State& state)
{
    const QString text = u"2020-12-31 10:30:15.250"_qs;
    for (auto _ : state) {
        // The parts are read once and go straight into a Value, for comparison with the DateTime
        // parse above.
        const auto parts = rt::DateTimeParts(text);
        benchmark::DoNotOptimize(rt::Value::fromDateTime(parts->date, parts->time));
    }
}
BENCHMARK(BM_DateTimePartsParse);

static void BM_DateFormatShortDate(benchmark::State& state)
{
    const QDate d(2024, 3, 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::String(d));
}
BENCHMARK(BM_DateFormatShortDate);

// A column of a million values copied, as a grid engine copies a buffer.
static void BM_ValueCopyColumn(benchmark::State& state)
{
    std::vector<rt::Value> column;
    column.reserve(1000000);
    // Indices divisible by three (0, 3, 6, …) hold a text and the rest hold a decimal, so a third
    // of the column is text.
    for (int i = 0; i < 1000000; ++i)
        column.push_back(i % 3 == 0 ? rt::Value::fromString(u"abc"_qs)
                                    : rt::Value::fromDecimal(rt::Decimal::fromInt64(i)));
    for (auto _ : state) {
        std::vector<rt::Value> copy = column;
        benchmark::DoNotOptimize(copy.data());
    }
    // Counting every value of each pass lets the report give a per-value rate.
    state.SetItemsProcessed(state.iterations() * qint64(column.size()));
}
BENCHMARK(BM_ValueCopyColumn)->Unit(benchmark::kMillisecond);
