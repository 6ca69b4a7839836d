#pragma once
// The rules of the report-criteria dialog (wr_rptcrit), free of widgets: its open parameter, the
// facility's criterion read from the database, the "Currently ..." lines that show how far back
// each criterion reaches, and OK's check and answer. The dialog is thin over it.
//
// Parameter: window name ";" local days ";" local hours ";" kind (f_get_next_parm: each field
// trimmed, a missing one ""); only the kind "F" (letter case counts) selects the facility's
// criterion. Further text is not read.
//
// Day and hour counts are 16-bit, as the applications store them. A count above 32767, or hours
// that would carry the day count past it, is refused ("Value cannot exceed 32767." on OK; no
// example line while typing), never wrapped into a different period.
//
// Answer of OK: days ";" hours ";" "L" or "F", the counts normalised (whole days out of the
// hours) and written as plain decimal numbers. Local criteria refuse a text that is no whole
// number from 0 up, and both counts 0 ("Both days and hours cannot be zero."); the facility's
// criterion takes any counts and answers ";;F" when they fail the check. Nothing here throws.

#include "platform/core/Nullable.h"

#include <QDateTime>
#include <QString>

#include <optional>

inline constexpr qint16 kMaxCriteriaCount = 32767;

struct ReportCriteriaParm {
    QString windowName;
    QString daysText;
    QString hoursText;
    bool facility = false;
};

ReportCriteriaParm readReportCriteriaParm(const rt::Nullable<QString>& parm);

// The facility's report criterion in days, one query through sqlca; any failure goes to
// f_sqlerror with "Error selecting from Facility table." and the given source name. 0 when the
// query fails or finds no row; null when the facility's value is null.
rt::Nullable<qint64> readFacilityReportDays(const QString& source);

// "Currently " + the date and time in the workstation's format + " h:mm AM/PM".
QString goBackLine(const QDateTime& goBack);

// The start of a look-back of so many days and hours from the server's clock (serverWallClock),
// the time of day kept or set to midnight; nullopt, without reading the clock, when a count or
// the day count after carrying the hours does not fit 16 bits.
std::optional<QDateTime> lookBackStart(qint64 days, qint64 hours, bool keepTime);

// The example line of the facility's criterion at the opening; nullopt leaves the line as
// designed (a null criterion, or one too large for a count).
std::optional<QString> facilityExampleLine(const rt::Nullable<qint64>& days);
// The example line of the local criteria at the opening: texts that are no number count as 0;
// nullopt (line as designed) when neither count is above 0.
std::optional<QString> openingLocalExampleLine(const QString& daysText, const QString& hoursText);
// The example line while the user types: one blank when a text is no whole number (or too large)
// or neither count is above 0. Negative counts pass and move nothing.
QString typedLocalExampleLine(const QString& daysText, const QString& hoursText);

struct ReportCriteriaOk {
    enum class Focus { None, Days, Hours };
    bool accepted = false;
    QString answer; // when accepted
    QString message; // when refused
    Focus focus = Focus::None; // when refused
    bool daysFilled = false; // the empty days edit now shows "0"
    bool hoursFilled = false;
};

ReportCriteriaOk checkReportCriteria(const QString& daysText, const QString& hoursText, bool facility);
