// Describe and Modify texts (and Object property paths) on a grid with every kind of object.
// The first byte picks the call; a fresh grid per input keeps runs independent.
#include "platform/grid/DataGrid.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Builds the fixture every input works on; it holds one object of each kind the header names, two
// rows, and a table sort and protect expression that later calls read back.
std::shared_ptr<const grid::Definition> definition()
{
    // The function-local static parses the text once, on first call; each later input gets the
    // same shared definition.
    static std::shared_ptr<const grid::Definition> def = grid::Definition::parse(R"json({"name": "fuzz_props",
        "table": {"sort": "id A", "update": "t"}, "datawindow": {"header.height": 20},
        "objects": [
            {"type": "column", "name": "id", "coltype": "number", "properties": {"tag": "Id"}},
            {"type": "column", "name": "name", "coltype": "char(20)", "properties": {"protect": "id > 1"}},
            {"type": "compute", "name": "c_x", "expression": "string(id)"},
            {"type": "text", "name": "name_t", "band": "header", "properties": {"text": "Name"}},
            {"type": "button", "name": "cb_end", "properties": {"width": 100}},
            {"type": "line", "name": "bar"}],
        "rows": [[1, "a"], [2, null]]})json");
    return def;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no byte to pick the call; for example, a one-byte input runs its call on
    // an empty text.
    if (size < 1 || size > 8192)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    grid::DataGrid g;
    g.setDefinition(definition());
    // The first byte modulo 4 picks the call; for example, byte 7 gives 3, the sort and button
    // text.
    switch (data[0] % 4) {
    case 0:
        g.Describe(text);
        break;
    case 1:
        g.Modify(text);
        // Reads back what the fixture set, so anything the Modify text changed goes through
        // Describe, Find and evaluateFlag.
        g.Describe(QStringLiteral("datawindow.objects c_x.expression name.protect datawindow.syntax"));
        g.Find(QStringLiteral("c_x = '1'"), 1, g.RowCount());
        g.evaluateFlag(g.Describe(QStringLiteral("name.protect")), 2);
        break;
    case 2:
        g.property(text);
        break;
    case 3:
        // Sorts only when SetSort returns 1; the ternary's result is discarded.
        g.SetSort(text) == 1 ? g.Sort() : 0;
        g.setProperty(QStringLiteral("cb_end.text"), text);
        break;
    }
    return 0;
}
