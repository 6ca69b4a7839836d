// Text a user types or scans, on its way into the grid's Find: as a literal ("key = " + literal)
// it must find exactly the row that holds it, and as the type-ahead's starts-with term it may find
// a row or fail, never crash or hang; a plain text (letters, digits, blanks) must find the first
// row that begins with it, case-blind.
#include "ancestor/QuickFind.h"
#include "fuzz/FuzzGrid.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/ExpressionLiteral.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

grid::DataGrid& fixture()
{
    static const std::unique_ptr<grid::DataGrid> g = fuzzGrid(R"json({"name": "fuzz_typed", "objects": [
            {"type": "column", "name": "id", "coltype": "number"},
            {"type": "column", "name": "name", "coltype": "char(0)"}],
          "rows": [[1, "Smith"], [2, "O'Brien~"], [3, null], [4, "smart 2"], [5, ""]]})json");
    return *g;
}

bool plain(const QString& text)
{
    for (QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u' ')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2048)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    grid::DataGrid& g = fixture();
    const int rows = g.RowCount();

    g.SetItem(5, u"name", rt::Value::fromString(text));
    if (g.Find(QStringLiteral("name = ") + grid::literal(rt::Value::fromString(text)), 1, rows) != 5)
        std::abort();

    const int found = g.Find(quickfind::startsWithTerm(QStringLiteral("name"), text), 1, rows);
    if (found < -1 || found > rows)
        std::abort();
    if (plain(text)) {
        int expected = 0;
        for (int r = 1; r <= rows && expected == 0; ++r) {
            const auto name = g.GetItemString(r, u"name");
            if (name && rt::Lower(*name).startsWith(rt::Lower(text)))
                expected = r;
        }
        if (found != expected)
            std::abort();
    }
    return 0;
}
