/*
 * Converts typed dates between the application's day/month order and the workstation's. Both
 * functions swap the first two date fields only when the two orders differ.
 */
#include "util/dates/WorkstationDateText.h"

#include "platform/core/DateTimeText.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/core/TextFunctions.h"

#include <QRegularExpression>

QString workstationDateText(
    const QString& trimmed, qint16 workstationCode, const rt::Nullable<QString>& dateFormat)
{
    const QString format = dateFormat.value_or(QString());
    // Code 1 swaps unless the format starts with m, and other codes swap unless it starts with d:
    // with code 1 and dd/mm/yyyy, "13/04/1999" becomes "04/13/1999".
    const bool exchange = workstationCode == 1 ? !format.startsWith(u'm') : !format.startsWith(u'd');
    if (!exchange)
        return trimmed;
    return rt::Mid(trimmed, 4, 2) + u'/' + rt::Mid(trimmed, 1, 2) + u'/' + rt::Mid(trimmed, 7);
}

std::optional<QDate> readWorkstationDate(const QString& text, qint16 workstationCode)
{
    const bool workstationMonthFirst = workstationCode == 1;
    // A year-first reader takes the two-field texts of the system month first.
    const bool readerMonthFirst = rt::shortDateOrder() != rt::DateFieldOrder::DayMonthYear;
    if (workstationMonthFirst == readerMonthFirst)
        return rt::Date(text);
    // Only the matched prefix (leading blanks, first number, separator, second number) is rebuilt,
    // so " 4/13/99" becomes " 13/4/99".
    static const QRegularExpression firstTwoFields(QStringLiteral("^( *)(\\d+)(\\D+)(\\d+)"));
    QString swapped = text;
    const auto m = firstTwoFields.match(text);
    if (m.hasMatch())
        swapped.replace(
            0, m.capturedLength(0), m.captured(1) + m.captured(4) + m.captured(3) + m.captured(2));
    return rt::Date(swapped);
}
