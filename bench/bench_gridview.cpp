// The grid control on 100,000 rows of (number, text, decimal with a display format, date, a
// computed field), drawn offscreen at a window's size:
//   ScrollPage   one page further down (wrapping at the end), the rows of the page drawn
//   FillByScript 10,000 rows appended one by one with their values set, as a script fills a
//                grid, into a grid on screen; then refresh() and the page drawn
//   SortAndDraw  the 100,000 rows sorted one way and the other, refresh(), the page drawn
// Run from the release build: build/<dir>/bench/bench_gridview.
#include "platform/grid/Definition.h"
#include "platform/gridview/GridView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRows = 100000;

// The application and the grid on screen, made by the first benchmark that needs them. They go
// when main ends: at the program's exit, after Qt's own globals of its windows, a shown widget
// crashed on its way out.
std::unique_ptr<QApplication> g_application;
std::unique_ptr<gridview::GridView> g_view;

void ensureApplication()
{
    if (g_application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_gridview";
    static char* argv[] = { name, nullptr };
    g_application = std::make_unique<QApplication>(argc, argv);
}

gridview::GridView& view()
{
    if (!g_view) {
        ensureApplication();
        grid::DefinitionRegistry::add(grid::Definition::parse(R"json({"name": "bench_view", "objects": [
            {"type": "column", "name": "id", "coltype": "number", "properties": {"width": "70"}},
            {"type": "column", "name": "name", "coltype": "char(20)", "properties": {"width": "140"}},
            {"type": "column", "name": "qty", "coltype": "decimal(2)",
             "properties": {"format": "#,##0.00", "width": "90"}},
            {"type": "column", "name": "due", "coltype": "date", "properties": {"format": "yyyy-mm-dd"}},
            {"type": "compute", "name": "c_value", "expression": "qty * 2.5",
             "properties": {"format": "#,##0.00"}},
            {"type": "text", "name": "name_t", "band": "header", "properties": {"text": "Name"}}]})json"));
        auto out = std::make_unique<gridview::GridView>();
        out->setDataObject(QStringLiteral("bench_view"));
        grid::DataGrid& g = out->engine();
        g.beginLoad(kRows);
        std::vector<rt::Value> row(4);
        for (int i = 0; i < kRows; ++i) {
            row[0] = rt::Value::fromLongLong(i + 1);
            row[1] = rt::Value::fromString(QStringLiteral("item %1").arg(i * 7919 % kRows));
            row[2] = rt::Value::fromDecimal(*rt::Decimal::fromParts(i % 100000, 2));
            row[3] = rt::Value::fromDate(QDate(2020, 1, 1).addDays(i % 2000));
            if (!g.appendLoadedRow(row))
                throw std::runtime_error("row refused");
        }
        g.endLoad();
        out->refresh();
        out->resize(640, 480);
        out->show();
        QApplication::processEvents();
        out->SetRow(1);
        g_view = std::move(out);
    }
    return *g_view;
}

void drawPage(gridview::GridView& v, QImage& into)
{
    v.viewport()->render(&into);
    QApplication::processEvents();
}

void BM_GridView_ScrollPage(benchmark::State& state)
{
    gridview::GridView& v = view();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = v.verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        drawPage(v, image);
    }
    state.counters["rows"] = double(v.engine().RowCount());
}
BENCHMARK(BM_GridView_ScrollPage)->Unit(benchmark::kMillisecond);

void BM_GridView_FillByScript(benchmark::State& state)
{
    gridview::GridView& shown = view();
    gridview::GridView v;
    v.setDataObject(QStringLiteral("bench_view"));
    v.resize(shown.size());
    v.show();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        v.engine().Reset();
        v.refresh();
        state.ResumeTiming();
        grid::DataGrid& g = v.engine();
        for (int i = 0; i < 10000; ++i) {
            const int row = g.InsertRow(0);
            g.SetItem(row, u"id", rt::Value::fromLongLong(i));
            g.SetItem(row, u"name", rt::Value::fromString(QStringLiteral("item")));
            g.SetItem(row, u"qty", rt::Value::fromLongLong(i % 100));
        }
        v.refresh();
        drawPage(v, image);
    }
}
BENCHMARK(BM_GridView_FillByScript)->Unit(benchmark::kMillisecond);

void BM_GridView_SortAndDraw(benchmark::State& state)
{
    gridview::GridView& v = view();
    QImage image(v.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    v.verticalScrollBar()->setValue(0);
    bool down = false;
    for (auto _ : state) {
        v.engine().SetSort((down = !down) ? QStringLiteral("id D") : QStringLiteral("id A"));
        v.engine().Sort();
        v.refresh();
        drawPage(v, image);
    }
}
BENCHMARK(BM_GridView_SortAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_view.reset();
    g_application.reset();
    return 0;
}
