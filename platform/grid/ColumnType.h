#pragma once
// The type of a grid column, what each kind of column is (kColKinds, one row per kind), and the
// text the grid answers for ".coltype".
// Number columns answer "number" (never "long" or "int"), decimals "decimal(n)" with n the number
// of fraction digits, floating columns "real", text "char(n)"; computed fields answer the text of
// their expression's type. Outside the engine a column's kind is read from that text with
// columnKind(), or from the column's ColumnType, and never from the text's first letters.
// A "number" column holds the value it is given: whole numbers exactly to 64 bits, and fractions
// exactly as decimals (ColumnStore_p.h). Columns declared "long", "int" or with 0 fraction digits
// hold whole numbers only and round a fraction half away from zero.

#include "platform/core/Value.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace grid {

// The type of a value an expression produces.
enum class VType : unsigned char { Bool, Number, Real, Text, Date, DateTime, Time };

// Time stays the last kind: kColKindCount counts up to it (everyKindHasItsRow checks that).
enum class ColKind : unsigned char { Number, Decimal, Real, Char, Date, DateTime, Time };
inline constexpr std::size_t kColKindCount = std::size_t(ColKind::Time) + 1;

// How a column keeps its values in the row store (ColumnStore_p.h): 64-bit integers (whole
// numbers, decimal mantissas, date-times in milliseconds), 32-bit integers (dates as Julian days,
// times in milliseconds), doubles, or texts.
enum class ColStorage : unsigned char { Int64, Int32, Real, Text };

// What a kind of column is, wherever the grid or its callers choose by kind.
struct ColKindTraits {
    ColKind kind;
    std::string_view name; // the ".coltype" text, followed by "(size)" when sized
    bool sized;
    ColStorage storage;
    VType expression; // the column's type in an expression
    rt::ValueType nullType; // the run-time type of the column's null
    std::string_view refusal; // what an entry the column refused "is not" (the status line)

    // Holds numbers: shown right-aligned.
    constexpr bool numeric() const { return expression == VType::Number || expression == VType::Real; }
};

// One row per kind, in the order of ColKind. The switches over ColKind have no default: besides
// this row, the compiler names every place a new kind must fill.
inline constexpr std::array<ColKindTraits, kColKindCount> kColKinds { {
    { ColKind::Number, "number", false, ColStorage::Int64, VType::Number, rt::ValueType::LongLong,
        "a number" },
    { ColKind::Decimal, "decimal", true, ColStorage::Int64, VType::Number, rt::ValueType::Decimal,
        "a number" },
    { ColKind::Real, "real", false, ColStorage::Real, VType::Real, rt::ValueType::Double, "a number" },
    { ColKind::Char, "char", true, ColStorage::Text, VType::Text, rt::ValueType::String, "a valid value" },
    { ColKind::Date, "date", false, ColStorage::Int32, VType::Date, rt::ValueType::Date, "a date" },
    { ColKind::DateTime, "datetime", false, ColStorage::Int64, VType::DateTime, rt::ValueType::DateTime,
        "a date and time" },
    { ColKind::Time, "time", false, ColStorage::Int32, VType::Time, rt::ValueType::Time, "a time" },
} };

constexpr const ColKindTraits& traitsOf(ColKind kind)
{
    return kColKinds[std::size_t(kind)];
}

// Every kind, with no default: a kind added to ColKind and left out here does not compile
// (-Wswitch), and everyKindHasItsRow then asks for its count and its row of kColKinds.
constexpr bool isColKind(ColKind kind)
{
    switch (kind) {
    case ColKind::Number:
    case ColKind::Decimal:
    case ColKind::Real:
    case ColKind::Char:
    case ColKind::Date:
    case ColKind::DateTime:
    case ColKind::Time:
        return true;
    }
    return false;
}

constexpr bool everyKindHasItsRow()
{
    for (std::size_t i = 0; i < kColKindCount; ++i) {
        const ColKindTraits& row = kColKinds[i];
        if (!isColKind(ColKind(i)) || row.kind != ColKind(i) || row.name.empty() || row.refusal.empty())
            return false;
    }
    return !isColKind(ColKind(kColKindCount));
}
static_assert(everyKindHasItsRow(),
    "kColKinds has one row per ColKind, in its order, and kColKindCount counts every kind");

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

    ColStorage storage() const { return traitsOf(kind).storage; }
    bool isText() const { return storage() == ColStorage::Text; }
    // Integer-backed storage: whole numbers, decimal mantissas and every date/time kind.
    bool isInt64Backed() const { return storage() == ColStorage::Int64 || storage() == ColStorage::Int32; }

    friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

// The kind of a column or computed field from the text Describe answers for its ".coltype"
// ("char(20)", "decimal(2)", "datetime", in any letter case; also any type name parse() reads, and
// a text type that begins "varc"); nothing for "?", "!" and any other text. Outside the engine this
// (or ColumnType::kind) is how a column's kind is asked.
std::optional<ColKind> columnKind(QStringView coltype);

} // namespace grid
