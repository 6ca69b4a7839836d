#pragma once
// f_get_date_format: which field the user's short date format puts first, from the value
// "sShortDate" of HKEY_CURRENT_USER\Control Panel\International (trimmed, upper-cased):
// 1 when it begins with "M" (month first), 2 with "D" (day first), 0 otherwise, also when the
// value is missing. The date helpers take every code but 1 as day first.

#include <QtGlobal>

qint16 f_get_date_format();
