/*
 * Splits, checks and formats the report-criteria dialog's values. readReportCriteriaParm splits
 * the ";"-separated parameter into the window name, the day and hour texts and the facility flag.
 * The example-line functions compute a look-back start from one server-clock reading through
 * reportPeriodStart and format it as "Currently ...". checkReportCriteria checks OK and builds the
 * "days;hours;F/L" answer. fitsCount and carriedDays keep the example lines and the check on the
 * same carrying of hours into days.
 */
#include "sorvane/ReportCriteria_p.h"

#include "sorvane/ServerClock_p.h"

#include "util/dates/f_get_rpt_crit.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/text/f_get_next_parm.h"
#include "util/text/f_isnondecimalnumber.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/StringFormat.h"
#include "platform/core/TextFunctions.h"

#include <QVariant>

namespace {

QString nextCriterionField(rt::Nullable<QString>& parm)
{
    return f_get_next_parm(parm, QStringLiteral(";")).value_or(QString());
}

bool fitsCount(qint64 value)
{
    return value >= -32768 && value <= kMaxCriteriaCount;
}

// The day count after whole days are carried out of the hours, as f_get_rpt_crit carries them.
qint64 carriedDays(qint64 days, qint64 hours)
{
    // Only 24 hours or more carry: days 1 and hours 50 give 1 + 2 = 3, while 23 hours or negative
    // hours leave the days unchanged.
    return hours >= 24 ? days + hours / 24 : days;
}

// A count typed in the local edits: 0 for "", the number when it is a whole number of at most
// 32767 (no lower bound), else nothing.
std::optional<qint64> typedCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString message;
    if (!f_isnondecimalnumber(text, std::nullopt, kMaxCriteriaCount, message))
        return std::nullopt;
    const qint64 value = rt::LongLong(text);
    if (!fitsCount(value))
        return std::nullopt;
    return value;
}

} // namespace

ReportCriteriaParm readReportCriteriaParm(const rt::Nullable<QString>& parm)
{
    rt::Nullable<QString> rest = parm.value_or(QString());
    ReportCriteriaParm p;
    p.windowName = nextCriterionField(rest);
    p.daysText = nextCriterionField(rest);
    p.hoursText = nextCriterionField(rest);
    // Only a fourth field of exactly "F" selects the facility; any other text, or none, means
    // local.
    p.facility = nextCriterionField(rest) == u"F";
    return p;
}

rt::Nullable<qint64> readFacilityReportDays(const QString& source)
{
    QVariant days = qint64(0);
    sqlca.selectInto(QStringLiteral("SELECT rptcritdays FROM facility"), {}, { &days });
    f_sqlerror(sqlca, QStringLiteral("Error selecting from Facility table."), source);
    // A NULL rptcritdays gives no count rather than 0.
    if (days.isNull())
        return std::nullopt;
    return days.toLongLong();
}

QString goBackLine(const QDateTime& goBack)
{
    return QStringLiteral("Currently ")
        + rt::String(goBack, g_date_format.value_or(QString()) + QStringLiteral(" h:mm AM/PM"));
}

std::optional<QDateTime> lookBackStart(qint64 days, qint64 hours, bool keepTime)
{
    // The carried day count is checked as well, since the hours can push the days past the limit
    // even when each count fits on its own.
    if (!fitsCount(days) || !fitsCount(hours) || !fitsCount(carriedDays(days, hours)))
        return std::nullopt;
    qint16 d = qint16(days);
    qint16 h = qint16(hours);
    qint16 m = 0;
    return reportPeriodStart(serverWallClock(), d, h, m, keepTime);
}

std::optional<QString> facilityExampleLine(const rt::Nullable<qint64>& days)
{
    if (!days)
        return std::nullopt;
    // The facility line uses the days alone, with no hours and keepTime false.
    const auto start = lookBackStart(*days, 0, false);
    if (!start)
        return std::nullopt;
    return goBackLine(*start);
}

std::optional<QString> openingLocalExampleLine(const QString& daysText, const QString& hoursText)
{
    // Integer() of a number beyond 16 bits is 0, so such a count moves nothing.
    const qint16 days = rt::IsNumber(daysText) ? rt::Integer(daysText) : 0;
    const qint16 hours = rt::IsNumber(hoursText) ? rt::Integer(hoursText) : 0;
    // Only a positive count gives a line, so "abc" with "" reads as 0 and 0 and gives none.
    if (days <= 0 && hours <= 0)
        return std::nullopt;
    const auto start = lookBackStart(days, hours, true);
    if (!start)
        return std::nullopt;
    return goBackLine(*start);
}

QString typedLocalExampleLine(const QString& daysText, const QString& hoursText)
{
    const QString blank = QStringLiteral(" ");
    const auto days = typedCount(rt::Trim(daysText));
    const auto hours = typedCount(rt::Trim(hoursText));
    // A bad text in either edit, or two counts of zero or less, gives a single blank, as does a
    // start that cannot be computed; days "" and hours "5" read as 0 and 5 and give a line.
    if (!days || !hours || (*days <= 0 && *hours <= 0))
        return blank;
    const auto start = lookBackStart(*days, *hours, true);
    return start ? goBackLine(*start) : blank;
}

ReportCriteriaOk checkReportCriteria(const QString& daysText, const QString& hoursText, bool facility)
{
    ReportCriteriaOk ok;
    QString days = rt::Trim(daysText);
    QString hours = rt::Trim(hoursText);
    if (days.isEmpty()) {
        days = QStringLiteral("0");
        ok.daysFilled = true;
    }
    if (hours.isEmpty()) {
        hours = QStringLiteral("0");
        ok.hoursFilled = true;
    }
    // The message holds the first failure only: the hours are checked after good days.
    QString message;
    // Unlike typedCount, the lower bound here is 0, so a negative count is refused.
    const bool daysValid = f_isnondecimalnumber(days, qint16(0), kMaxCriteriaCount, message);
    const bool hoursValid = daysValid && f_isnondecimalnumber(hours, qint16(0), kMaxCriteriaCount, message);
    const qint64 dayCount = rt::LongLong(days);
    const qint64 hourCount = rt::LongLong(hours);
    // Both counts fit on their own here; the hours carried into the days may still not, and the
    // day count is what would overflow.
    if (hoursValid && carriedDays(dayCount, hourCount) > kMaxCriteriaCount)
        message = QStringLiteral("Value cannot exceed %1.").arg(kMaxCriteriaCount);

    QString answerDays;
    QString answerHours;
    // The facility choice skips both refusals and is always accepted; when a check failed, the
    // counts are left out, so days "x" gives the answer ";;F".
    if (!facility) {
        if (!message.isEmpty()) {
            ok.message = message;
            ok.focus
                = daysValid && !hoursValid ? ReportCriteriaOk::Focus::Hours : ReportCriteriaOk::Focus::Days;
            return ok;
        }
        if (dayCount == 0 && hourCount == 0) {
            ok.message = QStringLiteral("Both days and hours cannot be zero.");
            ok.focus = ReportCriteriaOk::Focus::Days;
            return ok;
        }
    }
    if (message.isEmpty()) {
        const qint64 normalisedDays = carriedDays(dayCount, hourCount);
        answerDays = QString::number(normalisedDays);
        // Whole days carried out of the hours leave only the remainder: days 1 and hours 50 give 3
        // days and 50 − 2 × 24 = 2 hours, so "3;2;L".
        answerHours = QString::number(hourCount - (normalisedDays - dayCount) * 24);
    }
    ok.accepted = true;
    ok.answer = answerDays + u';' + answerHours + u';' + (facility ? u'F' : u'L');
    return ok;
}
