#pragma once
// How f_isdate and f_convert_to_date hand a typed date to the run time's date reading.
//
// The text arrives in the application's order (g_date_format: month first when it begins with
// "m", day first with "d"); the run time reads it in the workstation's order (f_get_date_format:
// 1 month first, every other code day first). When the two differ, day and month are exchanged
// by position: characters 4-5, "/", characters 1-2, "/", characters 7 to the end. Otherwise the
// text goes on unchanged, separators included.
//
// The workstation's order read from the registry and the order in which our date reader reads
// (rt::shortDateFormat, which the application may set to its own format) need not agree, so
// readWorkstationDate exchanges the first two fields once more when they differ; the text is
// then read as the workstation would have read it.

#include "platform/core/Nullable.h"

#include <QDate>
#include <QString>

#include <optional>

// The text for the run time, from the trimmed text, the workstation's code and g_date_format.
QString workstationDateText(
    const QString& trimmed, qint16 workstationCode, const rt::Nullable<QString>& dateFormat);

// The date of a text in the workstation's order; nullopt when it is no date.
std::optional<QDate> readWorkstationDate(const QString& text, qint16 workstationCode);
