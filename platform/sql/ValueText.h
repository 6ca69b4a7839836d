#pragma once
// The text forms in which values cross to and from the backends: date-times as ISO-8601 text
// ('YYYY-MM-DD HH:MM:SS', '.fff' only when the value has milliseconds, so that text order is time
// order), dates 'YYYY-MM-DD', exact decimals (rt::Decimal) as their canonical text, and the conversion of a
// fetched value to the kind of the host variable that receives it.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace sql {

class ValueText {
public:
    // A date-time crosses as the wall clock it reads (its date() and time(), whatever its zone);
    // one read back is the wall-clock form rt::DateTime gives.
    static QString dateTime(const QDateTime& value);
    // The same text in `text` (its length, 19 or 23), or 0 where dateTime takes the general way (an
    // invalid value, a year outside 1..9999).
    static int dateTimeChars(const QDateTime& value, char (&text)[23]);
    static QDateTime parseDateTime(QStringView text); // invalid when the text is none
    static QDate parseDate(QStringView text);

    // Text of a value for binding; a null QVariant yields a null QString.
    static QString bindText(const QVariant& value);

    // A fetched value converted to the kind of `like` (a host variable); false when it does not fit.
    static bool convertLike(const QVariant& like, QVariant& value);
};

} // namespace sql
