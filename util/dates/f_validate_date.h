#pragma once
// f_validate_date: checks the date part of a date-time against an earliest and a latest date
// (both inclusive; a null limit is no limit). 1 valid, -1 invalid, 0 for a null value (no box).
// A year below 0 that is not on January 1 is "Invalid year specified", a date outside the
// limits "Date out of range". With show TRUE a refusal is shown in an OK box with the
// information icon, the text followed by " for " + the trimmed name (when the name is not null
// or "") and "."; g_messagebox_open is TRUE while the box is open.

#include "platform/core/Nullable.h"

#include <QDate>
#include <QDateTime>
#include <QString>

qint16 f_validate_date(const rt::Nullable<QDateTime>& value, const rt::Nullable<QDate>& earliest,
    const rt::Nullable<QDate>& latest, const rt::Nullable<QString>& name, const QString& title,
    const rt::Nullable<bool>& show);
