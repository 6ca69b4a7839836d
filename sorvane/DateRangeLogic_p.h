#pragma once
// The rules of the two date-range dialogs (wr_date_range and its twin with automation buttons,
// wr_new_date_range), free of widgets: reading the open parameter, the help topic, OK's check of
// the two dates, the answer and the Defaults texts. The dialogs are thin over it.
//
// Parameter: fields separated by "," (f_get_next_parm: each trimmed, a missing one ""; a field
// cannot hold ","): window name, begin text, end text, then by application type
//   19:          the whole window title, then the display flag (read only for the window
//                "Discrepancy Resolution");
//   any other:   the display flag; the title is the window name + " - " + the designed title.
// The display flag "Y" shows the option ticked, "N" shows it unticked; any other text (letter
// case counts) leaves it hidden. Further fields are never read. A null type counts as any other.
//
// OK: both texts trimmed; the begin date is read first (f_convert_string_to_date, in the layout
// of g_date_format) and the end date only when the begin date is good; then the begin date may
// not be later than the end date (equal passes). The messages are the converter's "Date is not
// valid." with "Begin date" or "End date" for "Date", and "Begin date is later than end date."
// (the twin drops the final period). The answer is begin + "," + end + "," + "Y"/"N", the dates
// as typed (trimmed), not reformatted.
//
// A precondition of the applications, not checked here: g_date_format has a two-digit month and
// day and the year from its seventh character on (as "mm/dd/yyyy" or "dd/mm/yyyy"), the only
// layout the converter reads; with any other format Defaults writes dates that OK refuses.
// Nothing here throws.

#include "platform/core/Nullable.h"

#include <QDate>
#include <QString>

#include <optional>

enum class DateRangeVariant {
    Plain, // wr_date_range
    AutomationButtons, // wr_new_date_range
};

struct DateRangeOpening {
    QString windowName;
    QString beginText;
    QString endText;
    QString title;
    std::optional<bool> display; // nullopt: the option stays hidden; else shown and ticked when true
    qint32 helpContext = 0;
};

DateRangeOpening readDateRangeParm(const rt::Nullable<QString>& parm, const rt::Nullable<qint32>& appType,
    const QString& designedTitle, DateRangeVariant variant);

struct DateRangeCheck {
    bool accepted = false;
    QString message; // when refused: the text to show; "" shows nothing
    QString beginText; // trimmed
    QString endText;
};

DateRangeCheck checkDateRange(const QString& beginText, const QString& endText, DateRangeVariant variant);

// The answer of an accepted range.
QString dateRangeAnswer(const DateRangeCheck& check, bool displayTicked);

struct DateRangeDefaults {
    QString beginText;
    QString endText;
};

// The begin date proposed by the application and the server's date, in the workstation's format
// (a null date or format gives "").
DateRangeDefaults dateRangeDefaults(
    const rt::Nullable<QDate>& defaultBegin, QDate serverToday, const rt::Nullable<QString>& dateFormat);
