#pragma once
// A grid for a fuzz target, built once from a definition with its rows (the JSON of
// grid::Definition::parse) and kept for the whole run: each input works on the same rows.
#include "platform/grid/DataGrid.h"

#include <memory>

inline std::unique_ptr<grid::DataGrid> fuzzGrid(const char* json)
{
    auto g = std::make_unique<grid::DataGrid>();
    g->setDefinition(grid::Definition::parse(json));
    return g;
}
