/*
 * Multiplies a quantity by the supply size through the shared conversion in SupplySize.
 */
#include "util/supply/f_convert_to_supply_units.h"

#include "util/supply/SupplySize.h"

rt::Nullable<rt::Decimal> f_convert_to_supply_units(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey)
{
    return convertBySupplySize(quantity, sizeText, supplyKey, SupplyConversion::Multiply);
}
