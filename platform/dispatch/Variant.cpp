/*
 * Implements the automation Variant's constructors, kind names, conversions and equality, together
 * with the free functions that give numbers and dates their fixed text forms. Each Variant keeps
 * its kind in m_type and its value in one payload field: m_int for the integer kinds, boolean and
 * currency; m_real for single, double and date; m_text for both text kinds; m_object for dispatch.
 * The named makers delegate to a plain constructor or start empty, then overwrite the kind, so the
 * payload lands in the field that constructor fills. Conversions switch on the kind, text goes
 * through TextToInt or TextToDouble, and every kind left over ends in cannotConvert, which always
 * throws.
 */
#include "platform/dispatch/Variant.h"

#include "platform/dispatch/Exception.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace dispatch {

namespace {

// The zero of a date value; whole days are counted from this date with daysTo and addDays.
const QDate kEpoch(1899, 12, 30);
constexpr int kMsecsPerDay = 86400000;

// Numbers are read in one fixed form: "." as the decimal separator and no group separators.
const QLocale& numberLocale()
{
    // Built once on first use, and C++ initialises a function-local static only once even when
    // several threads arrive together. Because group separators are rejected, "1,000" fails to
    // parse instead of reading as 1000.
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

qint32 roundedToInt(double value, VarType from)
{
    // The range check runs on the rounded value, so 2147483647.4 rounds to 2147483647 and passes
    // while 3.0e10 fails; NaN and infinities fail the isfinite test. The source kind only names
    // the type in the message.
    const double r = std::nearbyint(value); // half to even, as the platform rounded
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint32>::min())
        || r > double(std::numeric_limits<qint32>::max()))
        throw EVariantError(
            QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                .arg(Variant::typeName(from)));
    return qint32(r);
}

} // namespace

// A null Ref makes an Empty Variant, so this constructor sets the Dispatch kind only together with
// a non-null object.
Variant::Variant(Ref<AutoObject> object)
    : m_type(object ? VarType::Dispatch : VarType::Empty)
    , m_object(std::move(object))
{
}

Variant Variant::null()
{
    // The payload fields keep their zero defaults; only the kind marks the value as null.
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

Variant Variant::smallint(qint16 value)
{
    // Widened to qint32 so the Integer constructor stores it in m_int; the kind is then
    // relabelled.
    Variant v { qint32(value) };
    v.m_type = VarType::Smallint;
    return v;
}

Variant Variant::byte(quint8 value)
{
    Variant v { qint32(value) };
    v.m_type = VarType::Byte;
    return v;
}

Variant Variant::single(float value)
{
    // The float is widened to double and kept in m_real like a Double, so 0.5f reads back as 0.5;
    // only the kind differs.
    Variant v { double(value) };
    v.m_type = VarType::Single;
    return v;
}

Variant Variant::currency(qint64 tenThousandths)
{
    Variant v;
    v.m_type = VarType::Currency;
    // The count is stored unscaled: 123450 stands for 12.345, and conversions divide by 10000 when
    // they need the amount.
    v.m_int = tenThousandths;
    return v;
}

Variant Variant::date(double days)
{
    Variant v(days);
    v.m_type = VarType::Date;
    return v;
}

Variant Variant::fromDateTime(const QDateTime& value)
{
    return date(DateFromDateTime(value));
}

Variant Variant::oleStr(const QString& text)
{
    Variant v;
    v.m_type = VarType::OleStr;
    v.m_text = text;
    return v;
}

Variant Variant::string(const QString& text)
{
    Variant v;
    v.m_type = VarType::String;
    v.m_text = text;
    return v;
}

QString Variant::typeName(VarType type)
{
    switch (type) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Null:
        return QStringLiteral("Null");
    case VarType::Smallint:
        return QStringLiteral("Smallint");
    case VarType::Integer:
        return QStringLiteral("Integer");
    case VarType::Single:
        return QStringLiteral("Single");
    case VarType::Double:
        return QStringLiteral("Double");
    case VarType::Currency:
        return QStringLiteral("Currency");
    case VarType::Date:
        return QStringLiteral("Date");
    case VarType::OleStr:
        return QStringLiteral("OleStr");
    case VarType::Dispatch:
        return QStringLiteral("Dispatch");
    case VarType::Boolean:
        return QStringLiteral("Boolean");
    case VarType::Byte:
        return QStringLiteral("Byte");
    case VarType::String:
        return QStringLiteral("String");
    }
    // Reached only for a numeric value outside the enumerators, because every enumerator returns
    // inside the switch.
    return QStringLiteral("Unknown");
}

void Variant::cannotConvert(VarType to) const
{
    // Produces, for example, "Could not convert variant of type (Null) into type (Integer)".
    // Because this always throws, the conversion functions may fall off their switch without a
    // return.
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(typeName(m_type), typeName(to)));
}

qint32 Variant::toInt() const
{
    switch (m_type) {
    case VarType::Empty:
        return 0;
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Boolean:
        return qint32(m_int);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return roundedToInt(m_real, m_type);
    case VarType::Currency:
        // Scaled to the amount before rounding: 123450 becomes 12.345 and rounds to 12.
        return roundedToInt(double(m_int) / 10000.0, m_type);
    case VarType::OleStr:
    case VarType::String:
        return TextToInt(m_text);
    case VarType::Null:
    case VarType::Dispatch:
        break;
    }
    cannotConvert(VarType::Integer);
}

double Variant::toDouble() const
{
    switch (m_type) {
    case VarType::Empty:
        return 0.0;
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::Byte:
    case VarType::Boolean:
        return double(m_int);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return m_real;
    case VarType::Currency:
        return double(m_int) / 10000.0;
    case VarType::OleStr:
    case VarType::String:
        return TextToDouble(m_text);
    case VarType::Null:
    case VarType::Dispatch:
        break;
    }
    cannotConvert(VarType::Double);
}

QString Variant::toText() const
{
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        // Null gives an empty text even though it refuses every numeric conversion.
        return QString();
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::Byte:
        return QString::number(m_int);
    case VarType::Boolean:
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Single:
    case VarType::Double:
        return FloatText(m_real);
    case VarType::Currency:
        return CurrencyText(m_int);
    case VarType::Date:
        return DateText(m_real);
    case VarType::OleStr:
    case VarType::String:
        return m_text;
    case VarType::Dispatch:
        break;
    }
    cannotConvert(VarType::String);
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds are compared first, so Integer 1 and Smallint 1 are unequal, and so are OleStr and
    // String with the same text.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case VarType::Empty:
    case VarType::Null:
        return true;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
        return m_real == other.m_real;
    case VarType::OleStr:
    case VarType::String:
        return m_text == other.m_text;
    case VarType::Dispatch:
        return m_object.get() == other.m_object.get();
    // The remaining kinds (integers, byte, boolean, currency) hold their value in m_int.
    default:
        return m_int == other.m_int;
    }
}

QString FloatText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3". Large values switch
    // to exponent form, such as "1.23456789012346e+17".
    return QString::number(value, 'g', 15);
}

QString CurrencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 in range: its magnitude
    // 9223372036854775808 prints as "-922337203685477.5808".
    const quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction) {
        // The fraction is padded to four digits and then stripped of trailing zeros: 3450 gives
        // "3450", then "345", so 123450 prints as "12.345" and -5 prints as "-0.0005". A zero
        // fraction adds no decimal point.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

double DateFromDateTime(const QDateTime& value)
{
    // The wall-clock reading of the value: date and time of day, free of any zone arithmetic.
    const qint64 days = kEpoch.daysTo(value.date());
    // The time of day as a share of 86400000 ms: 06:00 is 21600000 ms, which is 0.25.
    const double fraction = double(value.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    // Before the epoch the platform keeps the fraction positive: -1.25 is 29 December 1899 06:00.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

void SplitDate(double days, QDate& date, QTime& time)
{
    // Truncating toward zero matches the sign rule of DateFromDateTime: -1.25 gives whole -1,
    // which is 29 December, and fraction 0.25, which is 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    date = kEpoch.addDays(qint64(whole));
    const int msecs = int(std::llround(fraction * kMsecsPerDay));
    // Rounding to the millisecond can reach a full day; fraction 0.9999999999 gives 86400000. The
    // clamp keeps that at 23:59:59.999 on the same date, because QTime has no valid time for a
    // full day.
    time = QTime::fromMSecsSinceStartOfDay(qMin(msecs, kMsecsPerDay - 1));
}

QDateTime DateTimeFromDate(double days)
{
    QDate date;
    QTime time;
    SplitDate(days, date, time);
    return QDateTime(date, time);
}

QString DateText(double days)
{
    QDate date;
    QTime time;
    SplitDate(days, date, time);
    // A value with no time of day prints as a date only: 35949.0 is "1998-06-03".
    if (time == QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString clock = time.toString(QStringLiteral("HH:mm:ss"));
    // A zero whole part, meaning a value between -1 and 1 that carries a time, prints as the clock
    // alone: 0.25 is "06:00:00".
    if (std::trunc(days) == 0)
        return clock;
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + clock;
}

qint32 TextToInt(const QString& text)
{
    bool ok = false;
    // The error message quotes the original, untrimmed text. An out-of-range text such as
    // "2147483648" also fails to parse and raises EConvertError.
    const qint32 value = numberLocale().toInt(QStringView(text).trimmed(), &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TextToDouble(const QString& text)
{
    bool ok = false;
    const QStringView trimmed = QStringView(text).trimmed();
    const double value = numberLocale().toDouble(trimmed, &ok);
    // A result that is infinite or NaN is refused as well, so "inf" raises EConvertError.
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

} // namespace dispatch
