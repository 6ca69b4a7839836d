#pragma once
// The supply size that f_convert_to_supply_units and f_convert_to_whole_supply_quantity divide
// and multiply by: the size text when it is a positive number, else, for a key above 0, the
// "supplysize" of that supply's row read on sqlca (only when exactly one row answers); 0 when
// neither gives a positive size. A text that is no number counts as 0.
// convertBySupplySize applies it: without a positive size the result is 0 whatever the
// quantity; a null quantity with a size gives null; otherwise the exact product or quotient.

#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"

#include <QString>

rt::Decimal supplySize(const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey);

enum class SupplyConversion { Multiply, Divide };
rt::Nullable<rt::Decimal> convertBySupplySize(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey,
    SupplyConversion conversion);
