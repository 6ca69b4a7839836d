// Benchmarks of the run-time core. Run from build/release/bench.
#include "platform/core/RuntimeError.h"

#include <benchmark/benchmark.h>

static void BM_RaiseAndCatchRuntimeError(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            throw rt::RuntimeError(QStringLiteral("x"));
        } catch (const rt::RuntimeError& e) {
            benchmark::DoNotOptimize(e.errorClass());
        }
    }
}
BENCHMARK(BM_RaiseAndCatchRuntimeError);
