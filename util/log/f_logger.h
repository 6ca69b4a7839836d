#pragma once
// f_logger: writes one line of the text log, the first record of every entry that f_log
// records, before the entry's row is tried. The log lies in g_app_path under g_log_file
// and is shifted into numbered generations once it has reached 1500001 bytes (see
// SharedTextLog and TextLogRotation). The path and reserved arguments carry nothing; the
// line is stamped with f_getsystemdate. Shows and reports nothing; always answers 1.
//
// writeTextLogLine writes the same line with a stamp the caller has already read, so that
// f_log asks the server for the time once per entry and the line and the row carry one time.

#include "platform/core/Nullable.h"

#include <QString>

struct LogStamp;

int f_logger(const QString& path, const rt::Nullable<QString>& level, const QString& reserved,
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& tail);

void writeTextLogLine(const LogStamp& stamp, const rt::Nullable<QString>& level,
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& tail);
