/*
 * Reads a dd/mm/yyyy or mm/dd/yyyy text, chosen by g_date_format starting with "m", into a date;
 * returns 1 with the date set, or 0 with a message.
 */
#include "util/f_convert_string_to_date.h"

#include "util/globals.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"


namespace {

} // namespace

int f_convert_string_to_date(const rt::Nullable<QString>& text, rt::Nullable<QDate>& date, QString& message)
{
    message = QString();
    // A null text is a valid empty date.
    if (!text) {
        date = std::nullopt;
        return 1;
    }
    const QString invalid = QStringLiteral("Date is not valid.");
    if (*text == QLatin1String("00/00/0000") || *text == QLatin1String("01/01/0000")) {
        message = invalid;
        return 0;
    }
    const bool monthFirst = g_date_format && g_date_format->startsWith(u'm');
    // Fields are read by position: month and day are two characters at 0 and 3, the year
    // everything from 6 on.
    const QString month = text->mid(monthFirst ? 0 : 3, 2);
    const QString day = text->mid(monthFirst ? 3 : 0, 2);
    const QString year = text->mid(6);
    if (!rt::IsNumber(month) || !rt::IsNumber(day) || !rt::IsNumber(year)) {
        message = invalid;
        return 0;
    }
    const QDate built(rt::Integer(year), rt::Integer(month), rt::Integer(day));
    // Year 1900 is refused as well.
    if (!built.isValid() || built.year() == 1900 || built.year() < 1 || built.year() > 9999) {
        message = invalid;
        return 0;
    }
    date = built;
    return 1;
}
