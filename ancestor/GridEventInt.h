#pragma once
// The integer the engine's database events (grid::DataGridEvents) take and answer: the
// original's 32-bit long. Taken from the events themselves, so the grid ancestors' overrides
// follow the engine's declaration.

#include "platform/grid/DataGridEvents.h"

#include <utility>

using GridEventInt = decltype(std::declval<grid::DataGridEvents&>().updateStart());
