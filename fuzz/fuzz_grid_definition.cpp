// Data-object definitions are files of outside input: parse any text, and when it is a valid
// definition assign it to a grid and exercise what the definition drives (sort, filter, rows).
#include "platform/grid/DataGrid.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    auto def = grid::Definition::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!def)
        return 0;
    grid::DataGrid g;
    g.setDefinition(def);
    g.Describe(QStringLiteral("datawindow.objects datawindow.syntax"));
    g.InsertRow(0);
    g.Find(QStringLiteral("1 = 1"), 1, g.RowCount());
    return 0;
}
