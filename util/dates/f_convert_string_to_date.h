#pragma once
// f_convert_string_to_date: reads a date text of two digits, a separator, two digits, a
// separator and the year, by fixed character positions (1-2, 4-5, 7 to the end), day and
// month in the order of g_date_format (month first when it begins with "m"). Answers 1 and
// sets date when the fields form a valid date; otherwise 0 with the message "Date is not
// valid." and date unchanged. "00/00/0000", "01/01/0000" and every date of the year 1900
// (the run time's "no date") are refused. A null text passes and gives a null date.
// The text is not trimmed.

#include "platform/core/Nullable.h"

#include <QDate>
#include <QString>

int f_convert_string_to_date(const rt::Nullable<QString>& text, rt::Nullable<QDate>& date, QString& message);
