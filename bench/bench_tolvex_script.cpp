// Script variables at scale: 200,000 ASSIGN lines through the parser, as a script run hands them over,
// over as many names as a parser holds (the first pass creates each variable, later lines replace
// values). The bus is a line that takes every frame and answers nothing: ASSIGN never reaches it.
#include "diag/parse.h"
#include "platform/buslog/DLogger.h"
#include "platform/kivwin/KivManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class QuietLine : public kivwin::KivTransport {
public:
    bool Write(const std::uint8_t*, std::size_t) override { return true; }
};

std::vector<std::string> assignLines(int count, std::size_t names)
{
    std::vector<std::string> lines;
    lines.reserve(std::size_t(count));
    char buf[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(
            buf, sizeof buf, "ASSIGN node%zu 0x%08x", std::size_t(i) % names, unsigned(i) * 2654435761u);
        lines.emplace_back(buf);
    }
    return lines;
}

// The parser's window toolkit needs an application object; it lives to the end of the process.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_tolvex_script";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void BM_Assign200000Lines(benchmark::State& state)
{
    ensureApplication();
    kivwin::KivManager::SetTransportFactory([](int, std::string&) -> std::unique_ptr<kivwin::KivTransport> {
        return std::make_unique<QuietLine>();
    });
    const std::vector<std::string> lines = assignLines(200000, VariableMgr::kMaxVariables);
    buslog::DLogger logger(10, "tolvex");
    for (auto _ : state) {
        state.PauseTiming();
        auto parser = std::make_unique<Parser>(nullptr, &logger, 1, nullptr);
        state.ResumeTiming();
        for (const std::string& line : lines)
            parser->Parse(line);
        state.PauseTiming();
        if (parser->varMgr->Count() != VariableMgr::kMaxVariables) {
            state.SkipWithError("the variables were not all stored");
            break;
        }
        parser.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
    kivwin::KivManager::SetTransportFactory({});
}
BENCHMARK(BM_Assign200000Lines)->Unit(benchmark::kMillisecond);

} // namespace
