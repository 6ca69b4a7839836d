// What one password form costs: the "8.4" number (the baseline, no stretching) against the
// Argon2id-based "9.0" and "9.1" forms. The cost of the latter is chosen (kOpsLimit, kMemLimit):
// a login computes one or two forms, a password change a handful.
#include "platform/pwlib/PasswordLibrary.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HashPassword84(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pwlib::HashPassword("7277866931"));
}
BENCHMARK(BM_HashPassword84);

void BM_USHashPassword90(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pwlib::USHashPassword90(QStringLiteral("Tr0ub4dor&3xYz0123456789abcdefABCDEF")));
}
BENCHMARK(BM_USHashPassword90)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_USEncryptPw912(benchmark::State& state)
{
    const QString key(32, u'k'), iv(16, u'i');
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pwlib::USEncryptPw912(QStringLiteral("Tr0ub4dor&3xYz0123456789abcdefABCDEF"), key, iv));
}
BENCHMARK(BM_USEncryptPw912)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
