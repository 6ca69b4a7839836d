#include "util/dates/f_convert_string_to_date.h"

#include "util/globals.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

int f_convert_string_to_date(const rt::Nullable<QString>& text, rt::Nullable<QDate>& date, QString& message)
{
    message = QString();
    // A null text meets none of the tests, so it passes them all.
    if (!text) {
        date = std::nullopt;
        return 1;
    }
    const QString invalid = QStringLiteral("Date is not valid.");
    if (*text == u"00/00/0000" || *text == u"01/01/0000") {
        message = invalid;
        return 0;
    }
    const bool monthFirst = g_date_format && g_date_format->startsWith(u'm');
    const QString month = rt::Mid(*text, monthFirst ? 1 : 4, 2);
    const QString day = rt::Mid(*text, monthFirst ? 4 : 1, 2);
    const QString year = rt::Mid(*text, 7);
    if (!rt::IsNumber(month) || !rt::IsNumber(day) || !rt::IsNumber(year)) {
        message = invalid;
        return 0;
    }
    // Impossible parts build a date of the year 1900, which is refused with every true date of
    // that year; years outside 1..9999 are no dates the database can keep.
    const QDate built = rt::DateOr1900(rt::Integer(year), rt::Integer(month), rt::Integer(day));
    if (built.year() == rt::kImpossibleDateYear || built.year() < 1 || built.year() > 9999) {
        message = invalid;
        return 0;
    }
    date = built;
    return 1;
}
