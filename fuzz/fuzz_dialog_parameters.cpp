// The open parameters of the date-range and report-criteria dialogs (texts an application builds
// from what its users typed) and the checks that follow them: reading never crashes, no field
// holds its delimiter or blanks at its ends, and an accepted report criterion is always a pair of
// counts that fit 16 bits with the hours below a day (or empty for a refused facility criterion).
#include "sorvane/DateRangeLogic_p.h"
#include "sorvane/ReportCriteria_p.h"
#include "sorvane/ServerClock_p.h"

#include "util/globals.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool cleanField(const QString& field, QChar delimiter)
{
    return !field.contains(delimiter) && !field.startsWith(u' ') && !field.endsWith(u' ');
}

bool countField(const QString& field, qint64 limit)
{
    bool ok = false;
    const qint64 value = field.toLongLong(&ok);
    return ok && value >= 0 && value <= limit && QString::number(value) == field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        setServerClockForTesting([] { return QDateTime(QDate(2024, 3, 11), QTime(8, 30)); });
        g_date_format = QStringLiteral("mm/dd/yyyy");
        return true;
    }();
    (void)once;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    for (const qint32 type : { 19, 28, 0 }) {
        for (const auto variant : { DateRangeVariant::Plain, DateRangeVariant::AutomationButtons }) {
            const DateRangeOpening o = readDateRangeParm(text, type, QStringLiteral("Date Range"), variant);
            for (const QString* f : { &o.windowName, &o.beginText, &o.endText })
                check(cleanField(*f, u','));
            check(!o.title.isEmpty() || type == 19);
            const DateRangeCheck c = checkDateRange(o.beginText, o.endText, variant);
            check(c.accepted == c.message.isEmpty());
            if (c.accepted)
                check(dateRangeAnswer(c, false).split(u',').size() == 3);
        }
    }

    const ReportCriteriaParm p = readReportCriteriaParm(text);
    for (const QString* f : { &p.windowName, &p.daysText, &p.hoursText })
        check(cleanField(*f, u';'));
    openingLocalExampleLine(p.daysText, p.hoursText);
    typedLocalExampleLine(p.daysText, p.hoursText);
    for (const bool facility : { false, true }) {
        const ReportCriteriaOk ok = checkReportCriteria(p.daysText, p.hoursText, facility);
        check(facility ? ok.accepted : ok.accepted == ok.message.isEmpty());
        if (!ok.accepted)
            continue;
        const QStringList fields = ok.answer.split(u';');
        check(fields.size() == 3 && fields[2] == (facility ? u"F" : u"L"));
        const bool refusedFacility = fields[0].isEmpty() && fields[1].isEmpty();
        check((refusedFacility && facility)
            || (countField(fields[0], kMaxCriteriaCount) && countField(fields[1], 23)));
    }
    return 0;
}
