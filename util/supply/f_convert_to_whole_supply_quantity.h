#pragma once
// f_convert_to_whole_supply_quantity: the quantity divided by the supply's size, in exact
// decimal arithmetic, not cut to a whole number (SupplySize.h for where the size comes from).
// No positive size: 0, whatever the quantity; a null quantity with a size: null.

#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<rt::Decimal> f_convert_to_whole_supply_quantity(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey);
