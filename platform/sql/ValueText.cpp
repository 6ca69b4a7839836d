/*
 * Produces and reads the text forms that values take to and from the backends. dateTimeChars
 * writes a date-time's digits straight into a fixed buffer, and dateTime falls back to format
 * patterns only where that buffer refuses the value. bindText picks a form by the value's type.
 * convertLike brings a fetched value to the host variable's type, reading text through parseDate
 * and parseDateTime and exact decimals through bindText.
 */
#include "platform/sql/ValueText.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/Decimal.h"

namespace sql {

// The buffer is not null-terminated: 19 characters for "YYYY-MM-DD HH:MM:SS", and 23 with ".fff".
int ValueText::dateTimeChars(const QDateTime& value, char (&text)[23])
{
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || !t.isValid())
        return 0;
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // A year outside 1..9999 does not fit four digits, so it returns 0 and dateTime formats it
    // with patterns.
    if (year < 1 || year > 9999)
        return 0;
    // Every date-time bound to a statement passes here: the digits are set directly rather than
    // through a format pattern, which costs many times more.
    auto put = [&text](int at, int number, int digits) {
        // Digits are written from the last one back, dividing by ten each time, so a short number
        // is zero-padded: put(0, 7, 4) writes "0007".
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char('0' + number % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = ' ';
    put(11, t.hour(), 2);
    text[13] = ':';
    put(14, t.minute(), 2);
    text[16] = ':';
    put(17, t.second(), 2);
    // Milliseconds appear only when nonzero; 250 ms gives ".250" and a length of 23.
    if (!t.msec())
        return 19;
    text[19] = '.';
    put(20, t.msec(), 3);
    return 23;
}

QString ValueText::dateTime(const QDateTime& value)
{
    char text[23];
    if (const int n = dateTimeChars(value, text))
        return QString::fromLatin1(text, n);
    // Reached only for an invalid value or an out-of-range year; an invalid one yields a null
    // QString.
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || !t.isValid())
        return QString();
    return d.toString(QStringLiteral("yyyy-MM-dd"))
        + t.toString(t.msec() ? QStringLiteral(" HH:mm:ss.zzz") : QStringLiteral(" HH:mm:ss"));
}

QDate ValueText::parseDate(QStringView text)
{
    // Only the first ten characters are read, so a date-time text gives its date.
    if (text.size() < 10)
        return {};
    return QDate::fromString(text.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
}

QDateTime ValueText::parseDateTime(QStringView text)
{
    const QDate d = parseDate(text);
    if (!d.isValid())
        return {};
    // A bare date reads as midnight of that day.
    if (text.size() == 10)
        return rt::DateTime(d);
    if (text.size() < 19 || (text[10] != u' ' && text[10] != u'T'))
        return {};
    const QTime hms = QTime::fromString(text.mid(11, 8).toString(), QStringLiteral("HH:mm:ss"));
    if (!hms.isValid())
        return {};
    int msec = 0;
    // At most three fraction digits are kept and fewer are scaled up: ".5" gives 500 ms and
    // ".12345" gives 123 ms.
    if (text.size() > 19 && text[19] == u'.') {
        int digits = 0;
        for (qsizetype i = 20; i < text.size() && text[i].isDigit(); ++i) {
            if (digits < 3)
                msec = msec * 10 + text[i].digitValue();
            ++digits;
        }
        for (int k = digits; k < 3; ++k)
            msec *= 10;
    }
    return rt::DateTime(d, hms.addMSecs(msec));
}

QString ValueText::bindText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Exact decimals cross as their canonical text (numeric on the server, text in the file).
    if (value.metaType() == QMetaType::fromType<rt::Decimal>())
        return value.value<rt::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A bool crosses as "1" or "0".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough for a double to read back as the same value.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return dateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

bool ValueText::convertLike(const QVariant& like, QVariant& value)
{
    // An untyped host variable, or a value already of its type, is left as it is.
    if (!like.isValid() || value.metaType() == like.metaType())
        return true;
    if (like.metaType() == QMetaType::fromType<rt::Decimal>()) {
        // A decimal is parsed from the value's bind text; when parsing fails, the value stays
        // unchanged and the result is false.
        const auto d = rt::Decimal::parse(bindText(value));
        if (d)
            value = QVariant::fromValue(*d);
        return d.has_value();
    }
    switch (like.typeId()) {
    case QMetaType::QDateTime:
        if (value.typeId() == QMetaType::QString) {
            // A text that is not a date-time becomes an invalid QDateTime, and the result is
            // false.
            const QDateTime dt = parseDateTime(value.toString());
            value = dt;
            return dt.isValid();
        }
        if (value.typeId() == QMetaType::QDate) {
            value = rt::DateTime(value.toDate());
            return true;
        }
        break;
    case QMetaType::QDate:
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QDateTime) {
            const QDate d
                = value.typeId() == QMetaType::QString ? parseDate(value.toString()) : value.toDate();
            value = d;
            return d.isValid();
        }
        break;
    case QMetaType::QString:
        // A text host variable always succeeds: a date-time takes the dateTime form, and any other
        // value takes its bind text.
        value = value.typeId() == QMetaType::QDateTime ? dateTime(value.toDateTime()) : bindText(value);
        return true;
    default:
        break;
    }
    // Any other pair is left to QVariant::convert, whose result tells whether the conversion
    // worked.
    return value.convert(like.metaType());
}

} // namespace sql
