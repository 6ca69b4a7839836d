/*
 * Accepts a trimmed text of at least 10 characters whose fixed-position fields are all numbers,
 * and only if it then reads as a date in the workstation's order. A null text counts as empty and
 * fails.
 */
#include "util/dates/f_isdate.h"

#include "util/dates/WorkstationDateText.h"
#include "util/dates/f_get_date_format.h"
#include "util/globals.h"

#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

bool f_isdate(const rt::Nullable<QString>& text)
{
    const QString trimmed = rt::Trim(text.value_or(QString()));
    if (trimmed.size() < 10)
        return false;
    for (const QString& field : { rt::Mid(trimmed, 1, 2), rt::Mid(trimmed, 4, 2), rt::Mid(trimmed, 7) }) {
        if (!rt::IsNumber(field))
            return false;
    }
    const qint16 code = f_get_date_format();
    return readWorkstationDate(workstationDateText(trimmed, code, g_date_format), code).has_value();
}
