#pragma once
// The run time's exact decimal: a signed mantissa of up to 38 digits and a scale (digits after
// the point) of up to 28. Money, quantities and supply sizes are compared in it, never in binary
// floating point. The text form is plain digits with "." and no exponent or grouping, and it
// parses back to the same value, so a value written into a grid expression finds itself again.
//
// Arithmetic keeps every digit that fits: a quotient is carried to 28 places (rounded half away
// from zero on the first digit that no longer fits), not cut to a whole number. A result whose
// whole part needs more than 38 digits, and a division by zero, raise rt::RuntimeError as the run
// time did. No heap: the value is two 64-bit words and a scale.

#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>

namespace rt {

// The compilers' 128-bit integers (__extension__ keeps -Wpedantic quiet about them).
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

class Decimal {
public:
    static constexpr int kMaxDigits = 38; // significant digits of the mantissa
    static constexpr int kMaxScale = 28; // digits after the point
    static constexpr int kMaxTextLength = 4096; // longer texts are not read as numbers

    using Mantissa = Int128;

    constexpr Decimal() = default;

    static Decimal fromInt64(qint64 value) { return Decimal(value, 0); }
    // Exact mantissa and scale; nullopt when they exceed the limits above.
    static std::optional<Decimal> fromParts(Mantissa mantissa, int scale);
    // The shortest decimal text that reads back as the same double; nullopt for NaN, infinities
    // and magnitudes beyond 38 digits.
    static std::optional<Decimal> fromDouble(double value);
    // Number text: blanks around, optional sign, digits, optional "." and digits, optional
    // exponent (the grammar of rt::IsNumber). Digits past the 28th decimal place are rounded.
    static std::optional<Decimal> parse(QStringView text);

    QString toString() const;
    double toDouble() const;
    // Whole part (truncated toward zero); nullopt beyond 64 bits.
    std::optional<qint64> toInt64() const;

    // Half away from zero at `places` decimals (0..kMaxScale; outside is clamped).
    Decimal round(int places) const;
    // Cut to `places` decimals, toward zero.
    Decimal truncate(int places) const;
    // The same value without trailing zeros after the point: equal values, equal parts.
    Decimal normalized() const;

    Mantissa mantissa() const { return (Mantissa(m_hi) << 64) | Mantissa(m_lo); }
    int scale() const { return m_scale; }
    int sign() const;
    bool isZero() const { return m_lo == 0 && m_hi == 0; }

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);

    // By value: 1.50 == 1.5.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    Decimal(Mantissa mantissa, int scale)
        : m_lo(quint64(mantissa))
        , m_hi(quint64(mantissa >> 64))
        , m_scale(qint8(scale))
    {
    }
    friend class DecimalArithmetic;

    // Two words rather than one __int128 keep the alignment at 8, so a Value stays small.
    quint64 m_lo = 0;
    quint64 m_hi = 0;
    qint8 m_scale = 0;
};

// 10 to the power n, for n from 0 to 38: every power a decimal's scale and digits call for. The
// grid's scaled 64-bit numbers take the first 19 (std::int64_t(kPowersOfTen[n]), n up to 18).
inline constexpr std::array<UInt128, Decimal::kMaxDigits + 1> kPowersOfTen = [] {
    std::array<UInt128, Decimal::kMaxDigits + 1> powers { 1 };
    for (std::size_t n = 1; n < powers.size(); ++n)
        powers[n] = powers[n - 1] * 10;
    return powers;
}();

} // namespace rt
