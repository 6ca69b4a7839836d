/*
 * Implements fixed-point decimal arithmetic on a signed 128-bit mantissa and a scale, the number
 * of digits after the point. Addition, subtraction, multiplication and comparison first try exact
 * 128-bit arithmetic with overflow checks. When that overflows or exceeds kMaxDigits digits, they
 * fall back to Wide, a 384-bit unsigned magnitude, and DecimalArithmetic::fromWide rounds the
 * result back to at most kMaxDigits digits and kMaxScale places, or reports overflow. Division
 * always goes through Wide. Every result built here keeps the mantissa magnitude within
 * kMaxMagnitude, which the negations rely on.
 */
#include "platform/core/Decimal.h"

#include "platform/core/NumberText.h"
#include "platform/core/RuntimeError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

using U128 = UInt128;
using I128 = Int128;

constexpr U128 kMaxMagnitude = kPowersOfTen[Decimal::kMaxDigits] - 1;

U128 magnitude(I128 v)
{
    // Negating in unsigned arithmetic also handles the most negative Int128, whose negation would
    // overflow as a signed value.
    return v < 0 ? U128(0) - U128(v) : U128(v);
}

// A 384-bit unsigned integer: wide enough for a 127-bit mantissa times 10^57, which is the
// largest intermediate a product or a quotient needs before it is rounded back to 38 digits.
struct Wide {
    static constexpr int kWords = 6;
    // Words are stored least significant first; a value taken from U128 fills w[0] and w[1].
    std::array<quint64, kWords> w {};

    static Wide from(U128 v)
    {
        Wide r;
        r.w[0] = quint64(v);
        r.w[1] = quint64(v >> 64);
        return r;
    }

    bool isZero() const
    {
        for (quint64 x : w)
            if (x)
                return false;
        return true;
    }

    // True when the value fits a Decimal mantissa: nothing above 128 bits and at most
    // kMaxMagnitude.
    bool fitsMagnitude() const
    {
        for (int i = 2; i < kWords; ++i)
            if (w[size_t(i)])
                return false;
        return toU128() <= kMaxMagnitude;
    }

    U128 toU128() const { return (U128(w[1]) << 64) | w[0]; }

    // Each word's product plus carry fits in 128 bits. A carry past the last word is not kept, so
    // the product must fit in 384 bits.
    void mulSmall(quint64 m)
    {
        U128 carry = 0;
        for (quint64& x : w) {
            U128 p = U128(x) * m + carry;
            x = quint64(p);
            carry = p >> 64;
        }
    }

    // Long division from the top word down, where each step divides the previous remainder joined
    // with one word. The final remainder is returned, so divSmall(10) removes and returns the
    // lowest decimal digit.
    quint64 divSmall(quint64 d)
    {
        U128 rem = 0;
        for (int i = kWords - 1; i >= 0; --i) {
            U128 cur = (rem << 64) | w[size_t(i)];
            w[size_t(i)] = quint64(cur / d);
            rem = cur % d;
        }
        return quint64(rem);
    }

    void addSmall(quint64 a)
    {
        for (quint64& x : w) {
            U128 s = U128(x) + a;
            x = quint64(s);
            a = quint64(s >> 64);
            if (!a)
                break;
        }
    }

    void add(const Wide& o)
    {
        quint64 carry = 0;
        for (int i = 0; i < kWords; ++i) {
            U128 s = U128(w[size_t(i)]) + o.w[size_t(i)] + carry;
            w[size_t(i)] = quint64(s);
            carry = quint64(s >> 64);
        }
    }

    // Requires *this >= o.
    void sub(const Wide& o)
    {
        quint64 borrow = 0;
        for (int i = 0; i < kWords; ++i) {
            U128 d = U128(w[size_t(i)]) - o.w[size_t(i)] - borrow;
            w[size_t(i)] = quint64(d);
            borrow = (d >> 64) ? 1 : 0;
        }
    }

    int compare(const Wide& o) const
    {
        for (int i = kWords - 1; i >= 0; --i) {
            if (w[size_t(i)] != o.w[size_t(i)])
                return w[size_t(i)] < o.w[size_t(i)] ? -1 : 1;
        }
        return 0;
    }

    // 10^19 is the largest power of ten below 2^64, so larger exponents go in steps of 10^19: n =
    // 40 multiplies by 10^19 twice and then by 10^2.
    void mulPow10(int n)
    {
        while (n >= 19) {
            mulSmall(10000000000000000000ULL);
            n -= 19;
        }
        if (n > 0)
            mulSmall(quint64(kPowersOfTen[size_t(n)]));
    }

    // Schoolbook product of two-word halves. Each running sum adds at most three values below 2^64
    // and so stays within 128 bits, and the result fills at most four words.
    static Wide mul(U128 a, U128 b)
    {
        const quint64 a0 = quint64(a), a1 = quint64(a >> 64);
        const quint64 b0 = quint64(b), b1 = quint64(b >> 64);
        Wide r;
        const U128 p00 = U128(a0) * b0;
        const U128 p01 = U128(a0) * b1;
        const U128 p10 = U128(a1) * b0;
        const U128 p11 = U128(a1) * b1;
        r.w[0] = quint64(p00);
        U128 mid = (p00 >> 64) + quint64(p01) + quint64(p10);
        r.w[1] = quint64(mid);
        U128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + quint64(p11);
        r.w[2] = quint64(high);
        r.w[3] = quint64((high >> 64) + (p11 >> 64));
        return r;
    }

    int bitLength() const
    {
        for (int i = kWords - 1; i >= 0; --i) {
            if (w[size_t(i)])
                return i * 64 + 64 - __builtin_clzll(w[size_t(i)]);
        }
        return 0;
    }

    bool bit(int n) const { return (w[size_t(n / 64)] >> (n % 64)) & 1; }
    void setBit(int n) { w[size_t(n / 64)] |= quint64(1) << (n % 64); }

    void shiftLeft1()
    {
        for (int i = kWords - 1; i > 0; --i)
            w[size_t(i)] = (w[size_t(i)] << 1) | (w[size_t(i - 1)] >> 63);
        w[0] <<= 1;
    }

    // Quotient of *this by d (d != 0), by shift and subtract: division is rare next to + and <.
    Wide divide(U128 d) const
    {
        const Wide divisor = from(d);
        Wide q, r;
        for (int i = bitLength() - 1; i >= 0; --i) {
            r.shiftLeft1();
            if (bit(i))
                r.w[0] |= 1;
            if (r.compare(divisor) >= 0) {
                r.sub(divisor);
                q.setBit(i);
            }
        }
        return q;
    }
};

[[noreturn]] void overflow()
{
    throw RuntimeError(ErrorClass::Generic, QStringLiteral("Decimal overflow"));
}

} // namespace

// Builds results from a wide magnitude: drops digits after the point until the value fits in
// 38 digits and 28 places, rounding half away from zero on the last digit dropped.
class DecimalArithmetic {
public:
    // Only the last digit dropped decides the rounding: at scale 29 the mantissa 15 drops its 5,
    // becomes 1 and rounds to 2 at scale 28. If rounding carries to 10^kMaxDigits, the value is
    // divided once more, losing a zero. Running out of places while still too large returns
    // nullopt.
    static std::optional<Decimal> fromWide(bool negative, Wide mag, int scale)
    {
        quint64 dropped = 0;
        bool droppedAny = false;
        while (scale > Decimal::kMaxScale || !mag.fitsMagnitude()) {
            if (scale == 0)
                return std::nullopt;
            dropped = mag.divSmall(10);
            droppedAny = true;
            --scale;
        }
        if (droppedAny && dropped >= 5) {
            mag.addSmall(1);
            if (!mag.fitsMagnitude()) {
                if (scale == 0)
                    return std::nullopt;
                mag.divSmall(10);
                --scale;
            }
        }
        const U128 m = mag.toU128();
        const I128 signedM = negative ? -I128(m) : I128(m);
        return Decimal(signedM, scale);
    }

    static Decimal make(I128 m, int scale) { return Decimal(m, scale); }
};

namespace {

Decimal fromWideOrThrow(bool negative, const Wide& mag, int scale)
{
    auto d = DecimalArithmetic::fromWide(negative, mag, scale);
    if (!d)
        overflow();
    return *d;
}

// Adds or subtracts on aligned magnitudes in wide arithmetic (the slow path of + and -).
Decimal addWide(const Decimal& a, const Decimal& b, bool negateB)
{
    const int scale = std::max(a.scale(), b.scale());
    Wide ma = Wide::from(magnitude(a.mantissa()));
    Wide mb = Wide::from(magnitude(b.mantissa()));
    ma.mulPow10(scale - a.scale());
    mb.mulPow10(scale - b.scale());
    const bool na = a.mantissa() < 0;
    const bool nb = (b.mantissa() < 0) != negateB;
    // Same signs add the magnitudes. Opposite signs subtract the smaller from the larger and take
    // the larger's sign, so the Wide value never goes below zero.
    if (na == nb) {
        ma.add(mb);
        return fromWideOrThrow(na, ma, scale);
    }
    if (ma.compare(mb) >= 0) {
        ma.sub(mb);
        return fromWideOrThrow(na, ma, scale);
    }
    mb.sub(ma);
    return fromWideOrThrow(nb, mb, scale);
}

Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB)
{
    I128 ma = a.mantissa();
    I128 mb = negateB ? -b.mantissa() : b.mantissa();
    int scale = a.scale();
    bool ok = true;
    // Only the operand with fewer places is scaled up: 1.5 + 0.25 aligns 15 to 150 at scale 2 and
    // sums to 175, that is 1.75.
    if (a.scale() < b.scale()) {
        ok = !__builtin_mul_overflow(ma, I128(kPowersOfTen[size_t(b.scale() - a.scale())]), &ma);
        scale = b.scale();
    } else if (b.scale() < a.scale()) {
        ok = !__builtin_mul_overflow(mb, I128(kPowersOfTen[size_t(a.scale() - b.scale())]), &mb);
    }
    I128 sum = 0;
    // Any overflow while aligning or adding, or a sum beyond kMaxDigits digits, takes the wide
    // path, which rounds off places instead.
    if (ok && !__builtin_add_overflow(ma, mb, &sum) && magnitude(sum) <= kMaxMagnitude)
        return DecimalArithmetic::make(sum, scale);
    return addWide(a, b, negateB);
}

} // namespace

std::optional<Decimal> Decimal::fromParts(Mantissa mantissa, int scale)
{
    if (scale < 0 || scale > kMaxScale || magnitude(mantissa) > kMaxMagnitude)
        return std::nullopt;
    return Decimal(mantissa, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    const auto number = scanNumber(text);
    if (!number)
        return std::nullopt;

    // Collect up to 38 significant digits; further whole digits raise the exponent and the
    // first digit dropped decides the rounding.
    U128 m = 0;
    int significant = 0;
    int exponent = number->exponent;
    int firstDropped = -1;
    // Leading zeros are not significant. "0.00123" skips the whole zero, lowers the exponent twice
    // for the fraction zeros, then takes 123 at exponent -5, giving 0.00123 at scale 5.
    auto take = [&](QChar c, bool fraction) {
        const int digit = c.unicode() - u'0';
        if (significant == 0 && digit == 0) {
            if (fraction)
                --exponent;
            return;
        }
        if (significant < kMaxDigits) {
            m = m * 10 + U128(digit);
            ++significant;
            if (fraction)
                --exponent;
        } else {
            if (firstDropped < 0)
                firstDropped = digit;
            if (!fraction)
                ++exponent;
        }
    };
    for (QChar c : number->wholeDigits)
        take(c, false);
    for (QChar c : number->fractionDigits)
        take(c, true);

    Wide mag = Wide::from(m);
    if (firstDropped >= 5)
        mag.addSmall(1);
    if (m == 0)
        return Decimal();
    if (exponent >= 0) {
        // With at least one significant digit, an exponent beyond kMaxDigits would give more whole
        // digits than any mantissa holds.
        if (exponent > kMaxDigits)
            return std::nullopt;
        mag.mulPow10(exponent);
        return DecimalArithmetic::fromWide(number->negative, mag, 0);
    }
    int scale = -exponent;
    // Far below the smallest place the value rounds to zero; cut the loop short.
    if (scale > kMaxScale + kMaxDigits + 2)
        return Decimal();
    return DecimalArithmetic::fromWide(number->negative, mag, scale);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 becomes the decimal 0.1. Exponent forms such as 1e+25 are read through the exponent
    // scanNumber reports.
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (res.ec != std::errc())
        return std::nullopt;
    return parse(QString::fromLatin1(buffer, res.ptr - buffer));
}

QString Decimal::toString() const
{
    U128 m = magnitude(mantissa());
    if (m == 0)
        return QStringLiteral("0");
    char digits[48];
    int n = 0;
    // Peel 19 digits at a time so most of the work is 64-bit division.
    while (m) {
        // Each chunk gives 19 digits, zeros included, except the most significant chunk, which
        // stops once both it and the remaining m are zero.
        quint64 chunk = quint64(m % 10000000000000000000ULL);
        m /= 10000000000000000000ULL;
        for (int i = 0; i < 19 && (chunk || m); ++i) {
            digits[n++] = char('0' + chunk % 10);
            chunk /= 10;
        }
    }
    // digits[] holds the digits least significant first.
    int scale = m_scale;
    int skip = 0;
    // Trailing zeros among the places are left out: mantissa -12500 at scale 4 holds the digits
    // 00521, skips two of them and prints -1.25.
    while (skip < scale && digits[skip] == '0')
        ++skip;
    scale -= skip;

    char out[96];
    int o = 0;
    if (mantissa() < 0)
        out[o++] = '-';
    const int wholeCount = n - m_scale;
    // With fewer digits than places, the whole part is 0 and the gap is padded with zeros:
    // mantissa 5 at scale 3 prints 0.005.
    if (wholeCount <= 0) {
        out[o++] = '0';
    } else {
        for (int i = n - 1; i >= m_scale; --i)
            out[o++] = digits[i];
    }
    if (scale > 0) {
        out[o++] = '.';
        for (int i = m_scale - 1; i >= skip; --i)
            out[o++] = i < n ? digits[i] : '0';
    }
    return QString::fromLatin1(out, o);
}

double Decimal::toDouble() const
{
    // Goes through the decimal text so that from_chars yields the nearest double; if from_chars
    // fails, v stays 0.
    const QByteArray text = toString().toLatin1();
    double v = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), v);
    return v;
}

std::optional<qint64> Decimal::toInt64() const
{
    // Integer division truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    const I128 whole = mantissa() / I128(kPowersOfTen[size_t(m_scale)]);
    if (whole > I128(std::numeric_limits<qint64>::max()) || whole < I128(std::numeric_limits<qint64>::min()))
        return std::nullopt;
    return qint64(whole);
}

int Decimal::sign() const
{
    const I128 m = mantissa();
    return m < 0 ? -1 : (m > 0 ? 1 : 0);
}

Decimal Decimal::operator-() const
{
    return Decimal(-mantissa(), m_scale);
}

Decimal Decimal::truncate(int places) const
{
    places = std::clamp(places, 0, kMaxScale);
    if (places >= m_scale)
        return *this;
    return Decimal(mantissa() / I128(kPowersOfTen[size_t(m_scale - places)]), places);
}

Decimal Decimal::round(int places) const
{
    places = std::clamp(places, 0, kMaxScale);
    if (places >= m_scale)
        return *this;
    const I128 divisor = I128(kPowersOfTen[size_t(m_scale - places)]);
    const I128 m = mantissa();
    // Rounds half away from zero. 2.345 to 2 places gives q 234 and remainder 5, and 10 >= 10
    // rounds up to 2.35. -2.345 gives -2.35, because the remainder keeps the sign of m.
    I128 q = m / divisor;
    const I128 rem = m % divisor;
    // |rem| * 2 >= divisor: round away from zero. No overflow: |q| < 10^38 / 10.
    if (magnitude(rem) * 2 >= U128(divisor))
        q += m < 0 ? -1 : 1;
    return Decimal(q, places);
}

Decimal Decimal::normalized() const
{
    I128 m = mantissa();
    int scale = m_scale;
    // Strips trailing zeros from the places: 1.500 becomes 1.5, and zero always ends at scale 0.
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    return Decimal(m == 0 ? 0 : m, m == 0 ? 0 : scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return addSigned(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return addSigned(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    I128 product = 0;
    // Scales add, so 0.5 * 0.5 is 25 at scale 2. A scale past kMaxScale or a product that is too
    // large goes to the wide product, where fromWide rounds off places or reports overflow.
    const int scale = a.scale() + b.scale();
    if (scale <= Decimal::kMaxScale && !__builtin_mul_overflow(a.mantissa(), b.mantissa(), &product)
        && magnitude(product) <= kMaxMagnitude)
        return DecimalArithmetic::make(product, scale);
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    return fromWideOrThrow(negative, Wide::mul(magnitude(a.mantissa()), magnitude(b.mantissa())), scale);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.isZero())
        throw RuntimeError(ErrorClass::Generic, QStringLiteral("Divide by zero"));
    if (a.isZero())
        return Decimal();
    // Carry the quotient to one place beyond the last that is kept, so that fromWide rounds it.
    const int targetScale = Decimal::kMaxScale + 1;
    // The quotient a/b equals ma * 10^(sb - sa) / mb. Shifting by kMaxScale + 1 - sa + sb, which
    // is at least 1, gives its digits at scale kMaxScale + 1. For 1/3 that is 10^29 / 3,
    // twenty-nine threes, which fromWide cuts to 28 places.
    const int shift = targetScale - a.scale() + b.scale();
    Wide numerator = Wide::from(magnitude(a.mantissa()));
    numerator.mulPow10(shift);
    const Wide quotient = numerator.divide(magnitude(b.mantissa()));
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    return fromWideOrThrow(negative, quotient, targetScale).normalized();
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    I128 ma = a.mantissa();
    I128 mb = b.mantissa();
    if (a.scale() != b.scale()) {
        // Align the smaller scale upward; if that overflows, its magnitude exceeds any
        // mantissa, so its sign decides.
        if (a.scale() < b.scale()) {
            if (__builtin_mul_overflow(ma, I128(kPowersOfTen[size_t(b.scale() - a.scale())]), &ma))
                return a.mantissa() < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        } else {
            if (__builtin_mul_overflow(mb, I128(kPowersOfTen[size_t(a.scale() - b.scale())]), &mb))
                return b.mantissa() < 0 ? std::strong_ordering::greater : std::strong_ordering::less;
        }
    }
    return ma <=> mb;
}

} // namespace rt
