#pragma once
// The date and time texts of a log entry: the date in the workstation's short date format
// g_date_format (null when that format is null), the time of day as "hh:mm:ss" (00-23).
// The text log line and the offline record carry the same two texts.

#include "platform/core/Nullable.h"

#include <QDateTime>
#include <QString>

struct LogStamp {
    rt::Nullable<QString> dateText;
    QString timeText;

    static LogStamp of(const QDateTime& stamp);
};
