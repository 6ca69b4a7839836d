/*
 * Reads a trimmed text as a date in the workstation's order, using workstationDateText and
 * readWorkstationDate. A null text gives a null date.
 */
#include "util/dates/f_convert_to_date.h"

#include "util/dates/WorkstationDateText.h"
#include "util/dates/f_get_date_format.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"

rt::Nullable<QDate> f_convert_to_date(const rt::Nullable<QString>& text)
{
    if (!text)
        return std::nullopt;
    const qint16 code = f_get_date_format();
    return readWorkstationDate(workstationDateText(rt::Trim(*text), code, g_date_format), code);
}
