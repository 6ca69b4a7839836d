/*
 * Divides a quantity by the supply size through the shared conversion, keeping any fraction.
 */
#include "util/supply/f_convert_to_whole_supply_quantity.h"

#include "util/supply/SupplySize.h"

rt::Nullable<rt::Decimal> f_convert_to_whole_supply_quantity(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey)
{
    return convertBySupplySize(quantity, sizeText, supplyKey, SupplyConversion::Divide);
}
