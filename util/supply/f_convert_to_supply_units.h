#pragma once
// f_convert_to_supply_units: the quantity multiplied by the supply's size, in exact decimal
// arithmetic (SupplySize.h for where the size comes from). No positive size: 0, whatever the
// quantity; a null quantity with a size: null.
// The supply key is 32-bit, as every other supply key of the system: keys above 32767 exist.

#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<rt::Decimal> f_convert_to_supply_units(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey);
