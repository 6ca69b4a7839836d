// The grid's expression language: compile any text against a small grid with nulls, then use it
// as Find, Filter, a Match pattern and a computed sort key. Nothing may crash, hang or grow
// without bound.
#include "platform/grid/DataGrid.h"
#include "platform/grid/Pattern_p.h"

#include "fuzz/FuzzGrid.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

grid::DataGrid& fixture()
{
    static const std::unique_ptr<grid::DataGrid> g = fuzzGrid(R"json({"name": "fuzz_rows", "objects": [
            {"type": "column", "name": "id", "coltype": "number"},
            {"type": "column", "name": "name", "coltype": "char(20)"},
            {"type": "column", "name": "qty", "coltype": "decimal(2)"},
            {"type": "column", "name": "d", "coltype": "date"},
            {"type": "column", "name": "dt", "coltype": "datetime"},
            {"type": "column", "name": "t", "coltype": "time"},
            {"type": "column", "name": "r", "coltype": "real"},
            {"type": "compute", "name": "c", "expression": "qty * 2"}],
          "rows": [[1, "Smith", "7.50", "2024-01-15", "2024-01-15 10:30:00", "09:05", "0.5"],
                   [2, null, null, null, null, null, null],
                   [3, "O'Brien~", "-3", "1999-12-31", "2000-01-01 00:00:00", "23:59:59", "-2"]]})json");
    return *g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    grid::DataGrid& g = fixture();
    g.Find(text, 1, g.RowCount());
    g.Find(text, g.RowCount(), 1);
    if (g.SetFilter(text) == 1) {
        g.Filter();
        g.SetFilter(QString());
        g.Filter();
    }
    g.evaluateFlag(text, 1);
    const grid::Pattern p(text);
    if (p.valid()) {
        p.matches(QStringLiteral("Smith O'Brien~ 0123456789"));
        p.matches(text);
    }
    // The text as a computed field and that field as a sort key: every value type reaches the
    // sort's key building.
    if (g.setProperty(QStringLiteral("c.expression"), text)) {
        g.SetSort(QStringLiteral("c A, name D"));
        g.Sort();
        g.setProperty(QStringLiteral("c.expression"), QStringLiteral("qty * 2"));
    }
    g.Find(QStringLiteral("name = ") + grid::quoted(text), 1, g.RowCount());
    return 0;
}
