#pragma once
// The one reader of number text. IsNumber, Dec, Integer, Long, Double and the grid's number
// literals all go through scanNumber, so they agree on what a number is.
//
// Grammar (decided once): blanks (U+0020) around, an optional "+" or "-", one or more digits,
// optionally "." followed by one or more digits, optionally "e"/"E" with an optional sign and one
// or more digits. "" is not a number; neither are ".5", "5.", "1,000", "1,5" (no grouping, no
// locale comma) or a blank inside the number. Only ASCII digits count.

#include <QStringView>

#include <optional>

namespace rt {

struct NumberText {
    static constexpr int kMaxLength = 4096; // longer texts are refused outright
    static constexpr int kMaxExponent = 9999; // larger exponents are clamped (they over- or underflow anyway)

    bool negative = false;
    QStringView wholeDigits; // at least one digit
    QStringView fractionDigits; // may be empty
    int exponent = 0;
};

std::optional<NumberText> scanNumber(QStringView text);

bool IsNumber(QStringView text);

} // namespace rt
