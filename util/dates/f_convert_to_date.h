#pragma once
// f_convert_to_date: the date of a text in the application's date format, read by the run
// time's conversion in the workstation's order (WorkstationDateText.h) after trimming. No length
// or field test. A null text, and a text that is no date, give a null date.

#include "platform/core/Nullable.h"

#include <QDate>
#include <QString>

rt::Nullable<QDate> f_convert_to_date(const rt::Nullable<QString>& text);
