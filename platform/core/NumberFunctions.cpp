/*
 * Turns text, doubles and Decimals into 16-, 32- or 64-bit whole numbers, Decimal or double, and
 * rounds, truncates, packs colours and draws random numbers. A text that is no number, or a whole
 * part outside the target type, gives 0 rather than an error.
 */
#include "platform/core/NumberFunctions.h"

#include "platform/core/NumberText.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rt {

namespace {

// Truncates toward zero through Decimal, so "-12.9" gives -12, and "40000" as qint16 gives 0.
template <class T> T wholeOfText(QStringView text)
{
    const auto d = Decimal::parse(text);
    if (!d)
        return 0;
    const auto whole = d->toInt64();
    if (!whole || *whole < std::numeric_limits<T>::min() || *whole > std::numeric_limits<T>::max())
        return 0;
    return T(*whole);
}

template <class T> T wholeOfDouble(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Truncating before the range check lets 32767.9 give 32767 for qint16, while 32768.0 gives 0.
    const double t = std::trunc(v);
    if (t < double(std::numeric_limits<T>::min()) || t > double(std::numeric_limits<T>::max()))
        return 0;
    return T(t);
}

template <class T> T wholeOfDecimal(const Decimal& v)
{
    const auto whole = v.toInt64();
    if (!whole || *whole < std::numeric_limits<T>::min() || *whole > std::numeric_limits<T>::max())
        return 0;
    return T(*whole);
}

// Works on the double's shortest decimal text, so Round(2.675, 2) rounds the digits 2.675 up to
// 2.68 instead of the binary value just below them.
template <class F> double viaDecimal(double v, F f)
{
    const auto d = Decimal::fromDouble(v);
    if (!d)
        return v; // NaN, infinities and values beyond 38 digits have no fraction to cut
    return f(*d).toDouble();
}

} // namespace

qint16 Integer(QStringView text)
{
    return wholeOfText<qint16>(text);
}
qint16 Integer(double v)
{
    return wholeOfDouble<qint16>(v);
}
qint16 Integer(const Decimal& v)
{
    return wholeOfDecimal<qint16>(v);
}
qint32 Long(QStringView text)
{
    return wholeOfText<qint32>(text);
}
qint32 Long(double v)
{
    return wholeOfDouble<qint32>(v);
}
qint32 Long(const Decimal& v)
{
    return wholeOfDecimal<qint32>(v);
}
qint64 LongLong(QStringView text)
{
    return wholeOfText<qint64>(text);
}

Decimal Dec(QStringView text)
{
    return Decimal::parse(text).value_or(Decimal());
}

double Double(QStringView text)
{
    const auto n = scanNumber(text);
    if (!n)
        return 0.0;
    // The scanned parts are ASCII; from_chars reads them without any locale.
    QByteArray plain;
    plain.reserve(text.size());
    if (n->negative)
        plain += '-';
    plain += n->wholeDigits.toLatin1();
    if (!n->fractionDigits.isEmpty())
        plain += '.' + n->fractionDigits.toLatin1();
    // The exponent is always written, "e0" included, giving from_chars one plain form such as
    // "-12.5e0".
    plain += 'e' + QByteArray::number(n->exponent);
    double v = 0.0;
    const auto res = std::from_chars(plain.constData(), plain.constData() + plain.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        return 0.0; // beyond the double's range, like any other out-of-range conversion
    return v;
}

Decimal Round(const Decimal& v, int places)
{
    return v.round(places);
}

Decimal Truncate(const Decimal& v, int places)
{
    return v.truncate(places);
}

double Round(double v, int places)
{
    return viaDecimal(v, [places](const Decimal& d) { return d.round(places); });
}

double Truncate(double v, int places)
{
    return viaDecimal(v, [places](const Decimal& d) { return d.truncate(places); });
}

qint32 RGB(int red, int green, int blue)
{
    // Red fills the low byte, green the next and blue the third: RGB(255, 0, 300) is 255 + 65536 *
    // 255 = 16711935.
    return std::clamp(red, 0, 255) + 256 * std::clamp(green, 0, 255) + 65536 * std::clamp(blue, 0, 255);
}

qint32 Rand(qint32 n)
{
    if (n < 1)
        return 0;
    // bounded(n) gives 0 to n - 1 and the + 1 shifts that to 1 to n, so Rand(6) is 1 to 6.
    return qint32(QRandomGenerator::global()->bounded(quint32(n))) + 1;
}

} // namespace rt
