/*
 * Checks the date part of a date-time: first the year, then the optional inclusive earliest and
 * latest limits. Answers 1 or -1, or 0 for a null value. A refusal is shown in a box only when
 * show is true, with the trimmed name appended.
 */
#include "util/dates/f_validate_date.h"

#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/MessageBox.h"

qint16 f_validate_date(const rt::Nullable<QDateTime>& value, const rt::Nullable<QDate>& earliest,
    const rt::Nullable<QDate>& latest, const rt::Nullable<QString>& name, const QString& title,
    const rt::Nullable<bool>& show)
{
    if (!value)
        return 0;
    const QDate date = value->date();
    QString text;
    if (date.year() < 0 && !(date.month() == 1 && date.day() == 1))
        text = QStringLiteral("Invalid year specified");
    if (text.isEmpty() && earliest && date < *earliest)
        text = QStringLiteral("Date out of range");
    if (text.isEmpty() && latest && date > *latest)
        text = QStringLiteral("Date out of range");
    if (text.isEmpty())
        return 1;
    if (rt::isTrue(show)) {
        if (name && !name->isEmpty())
            text += QStringLiteral(" for ") + rt::Trim(*name);
        text += u'.';
        // The flag is set only around the box; when no box is shown it is left as the caller had
        // it.
        g_messagebox_open = true;
        rt::MessageBox(title, text, rt::Icon::Information, rt::Buttons::OK);
        g_messagebox_open = false;
    }
    return -1;
}
