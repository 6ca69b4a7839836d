#pragma once
// f_isdate: TRUE when a text in the application's date format is a date. The text is trimmed;
// it needs at least 10 characters, and its fields at the fixed positions 1-2, 4-5 and 7 to the
// end must each be numbers, before the run time's date test reads it in the workstation's
// order (WorkstationDateText.h).

#include "platform/core/Nullable.h"

#include <QString>

bool f_isdate(const rt::Nullable<QString>& text);
