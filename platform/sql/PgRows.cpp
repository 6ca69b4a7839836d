/*
 * Maps a PostgreSQL column type OID to the ColumnKind that PgRows reports and passes to
 * typedValue. Any OID not listed falls to Text, so an unlisted type is read as its text.
 */
#include "platform/sql/PgRows_p.h"

namespace sql {

// OIDs of the built-in types the layer reads.
ColumnKind kindOfType(Oid type)
{
    switch (type) {
    case 20:
    case 21:
    case 23:
    case 26:
        return ColumnKind::Integer;
    case 700:
    case 701:
        return ColumnKind::Real;
    case 1700:
        return ColumnKind::Decimal;
    case 16:
        return ColumnKind::Boolean;
    case 1082:
        return ColumnKind::Date;
    case 1114:
    case 1184:
        return ColumnKind::DateTime;
    case 17:
        return ColumnKind::Binary;
    case 2278: // void
        return ColumnKind::Unknown;
    default:
        return ColumnKind::Text;
    }
}

} // namespace sql
