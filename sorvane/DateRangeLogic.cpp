/*
 * Reads the date range dialog's comma-separated open parameter, checks the two typed dates and
 * builds the answer string, with formatted default dates when a format is known. Reading follows
 * the application type: type 19 takes its title from the parameter and, for the Discrepancy
 * Resolution window only, the display flag. Other types take the flag and compose the title.
 */
#include "sorvane/DateRangeLogic_p.h"

#include "util/dates/f_convert_string_to_date.h"
#include "util/text/f_get_next_parm.h"
#include "util/text/f_replace_chars.h"

#include "platform/core/StringFormat.h"
#include "platform/core/TextFunctions.h"

namespace {

const QString kDiscrepancyResolution = QStringLiteral("Discrepancy Resolution");
const QString kMedicationTracking = QStringLiteral("Medication Tracking");

QString nextCommaField(rt::Nullable<QString>& parm)
{
    return f_get_next_parm(parm, QStringLiteral(",")).value_or(QString());
}

// The help topic of the inventory application's windows, which differ between the two dialogs.
qint32 inventoryHelpContext(const QString& windowName, DateRangeVariant variant)
{
    // For the Plain dialog, Discrepancy Resolution gets 100 and other windows 40. Otherwise
    // Discrepancy Resolution gets 1202, Medication Tracking 1309 and the rest 2.
    if (variant == DateRangeVariant::Plain)
        return windowName == kDiscrepancyResolution ? 100 : 40;
    if (windowName == kDiscrepancyResolution)
        return 1202;
    return windowName == kMedicationTracking ? 1309 : 2;
}

QString replaced(const QString& message, const QString& by)
{
    return f_replace_chars(message, QStringLiteral("Date"), by).value_or(QString());
}

} // namespace

DateRangeOpening readDateRangeParm(const rt::Nullable<QString>& parm, const rt::Nullable<qint32>& appType,
    const QString& designedTitle, DateRangeVariant variant)
{
    // A null parameter reads as empty, so every field comes out as an empty string.
    rt::Nullable<QString> rest = parm.value_or(QString());
    DateRangeOpening o;
    o.windowName = nextCommaField(rest);
    o.beginText = nextCommaField(rest);
    o.endText = nextCommaField(rest);
    QString flag;
    const qint32 type = appType.value_or(0);
    // A null appType counts as 0 and takes the else branch, with help 472. For "Orders,d1,d2,Y"
    // with type 5, the flag is "Y" and the title is "Orders - " followed by the designed title.
    if (appType && type == 19) {
        o.title = nextCommaField(rest);
        o.helpContext = inventoryHelpContext(o.windowName, variant);
        if (o.windowName == kDiscrepancyResolution)
            flag = nextCommaField(rest);
    } else {
        flag = nextCommaField(rest);
        o.helpContext = appType && (type == 11 || type == 28) ? 180 : 472;
        o.title = o.windowName + QStringLiteral(" - ") + designedTitle;
    }
    // display is written only for exactly "Y" or "N". Any other flag leaves it as it was.
    if (flag == u"Y" || flag == u"N")
        o.display = flag == u"Y";
    return o;
}

DateRangeCheck checkDateRange(const QString& beginText, const QString& endText, DateRangeVariant variant)
{
    DateRangeCheck c;
    c.beginText = rt::Trim(beginText);
    c.endText = rt::Trim(endText);
    rt::Nullable<QDate> begin;
    rt::Nullable<QDate> end;
    QString message;
    // If the begin date fails (status 0), the end date is not parsed, and "Date" in the message
    // becomes "Begin date".
    int status = f_convert_string_to_date(c.beginText, begin, message);
    if (status == 0) {
        message = replaced(message, QStringLiteral("Begin date"));
    } else {
        status = f_convert_string_to_date(c.endText, end, message);
        if (status == 0)
            message = replaced(message, QStringLiteral("End date"));
    }
    // The order check needs two non-null dates, so an empty date skips it. The message differs
    // only in its final period, by variant.
    if (status == 1 && begin && end && *begin > *end) {
        message = variant == DateRangeVariant::Plain ? QStringLiteral("Begin date is later than end date.")
                                                     : QStringLiteral("Begin date is later than end date");
        status = 0;
    }
    // The message is kept only when the check fails.
    c.accepted = status == 1;
    if (!c.accepted)
        c.message = message;
    return c;
}

QString dateRangeAnswer(const DateRangeCheck& check, bool displayTicked)
{
    // Uses the trimmed texts, for example "d1,d2,N" when display is not ticked.
    return check.beginText + u',' + check.endText + u',' + (displayTicked ? u'Y' : u'N');
}

DateRangeDefaults dateRangeDefaults(
    const rt::Nullable<QDate>& defaultBegin, QDate serverToday, const rt::Nullable<QString>& dateFormat)
{
    // Without a format both texts stay empty. The begin text is filled only when a default begin
    // exists, and the end is always the server's today.
    if (!dateFormat)
        return {};
    DateRangeDefaults d;
    if (defaultBegin)
        d.beginText = rt::String(*defaultBegin, *dateFormat);
    d.endText = rt::String(serverToday, *dateFormat);
    return d;
}
