// Values read from the database are outside input: the retrieval's direct readers (decimal
// texts, ISO dates and date-times) and the run time's readers behind them get any text, in
// every column type, and the stored row is read back.
#include "platform/grid/DataGrid.h"
#include "platform/grid/RowLoader_p.h"
#include "platform/sql/MemoryCursor_p.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace {

std::shared_ptr<const grid::Definition> definition()
{
    static const auto def = grid::Definition::parse(R"json({"name": "fuzz_rows", "objects": [
        {"type": "column", "name": "n", "coltype": "number"},
        {"type": "column", "name": "d0", "coltype": "decimal(0)"},
        {"type": "column", "name": "d2", "coltype": "decimal(2)"},
        {"type": "column", "name": "r", "coltype": "real"},
        {"type": "column", "name": "c", "coltype": "char(10)"},
        {"type": "column", "name": "dt", "coltype": "date"},
        {"type": "column", "name": "ts", "coltype": "datetime"},
        {"type": "column", "name": "tm", "coltype": "time"}]})json");
    return def;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    grid::DataGrid g;
    if (g.setDefinition(definition()) != 1)
        return 0;
    QVariantList row;
    for (int c = 0; c < g.columnCount(); ++c)
        row << text;
    sql::MemoryCursor cursor(
        QStringList { "n", "d0", "d2", "r", "c", "dt", "ts", "tm" }, QList<QVariantList> { row });
    g.beginLoad();
    grid::RowLoader loader(g, cursor);
    if (loader.columnsMatch() && loader.load() == grid::RowLoader::Step::Done) {
        g.endLoad();
        for (int c = 1; c <= g.columnCount(); ++c)
            (void)g.GetItemString(1, c);
    }
    return 0;
}
