/*
 * Maps a column's declared type text, compared upper-cased, to a ColumnKind: three exact names
 * first, then substrings in a fixed order; a null declaration gives Unknown.
 */
#include "platform/sql/SqliteCursor_p.h"

#include <QByteArray>

namespace sql {

ColumnKind declaredKind(const char* decl)
{
    if (!decl)
        return ColumnKind::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    // Exact names come before substrings because "DATETIME_TEXT" contains TEXT and would otherwise
    // become Text.
    if (d == "DATETIME_TEXT")
        return ColumnKind::DateTime;
    if (d == "DATE_TEXT")
        return ColumnKind::Date;
    if (d == "DECIMAL_TEXT")
        return ColumnKind::Decimal;
    if (d.contains("INT"))
        return ColumnKind::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        return ColumnKind::Text;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return ColumnKind::Real;
    if (d.contains("BLOB"))
        return ColumnKind::Binary;
    return ColumnKind::Unknown;
}

} // namespace sql
