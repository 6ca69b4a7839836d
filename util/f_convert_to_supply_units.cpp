/*
 * Converts a quantity into supply units through convertBySupplySize in multiply mode.
 */
#include "util/f_convert_to_supply_units.h"

#include "util/SupplySize.h"

rt::Nullable<rt::Decimal> f_convert_to_supply_units(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey)
{
    return convertBySupplySize(quantity, sizeText, supplyKey, SupplyConversion::Multiply);
}
