#pragma once
// The type of a grid column and the text the grid answers for ".coltype".
// Number columns answer "number" (never "long" or "int": callers test the prefixes "char",
// "numb", "deci", "date", "datet", "time" and skip any other name), decimals "decimal(n)" with n
// the number of fraction digits, floating columns "real", text "char(n)".
// A "number" column holds the value it is given: whole numbers exactly to 64 bits, and fractions
// exactly as decimals (ColumnStore_p.h). Columns declared "long", "int" or with 0 fraction digits
// hold whole numbers only and round a fraction half away from zero.

#include <QString>
#include <QStringView>
#include <optional>

namespace grid {

// The type of a value an expression produces.
enum class VType : unsigned char { Bool, Number, Real, Text, Date, DateTime, Time };

enum class ColKind : unsigned char { Number, Decimal, Real, Char, Date, DateTime, Time };

struct ColumnType {
    ColKind kind = ColKind::Char;
    int size = 0; // char: maximum length (0 = unbounded); decimal: fraction digits
    bool fractions = false; // number: holds fractions too ("number"), not whole numbers only

    // Reads the type names of our definitions: number (also numeric), the whole numbers long
    // (also int, integer, ulong, decimal(0), number(0)), decimal(n) (also number(n), numeric(n)),
    // real (also double), char(n) (also varchar(n), string), date, datetime (also timestamp),
    // time. Returns nothing for anything else.
    static std::optional<ColumnType> parse(QStringView text);
    QString text() const;

    bool isText() const { return kind == ColKind::Char; }
    // Integer-backed storage: whole numbers, decimal mantissas and every date/time kind.
    bool isInt64Backed() const { return kind != ColKind::Char && kind != ColKind::Real; }

    friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

} // namespace grid
