/*
 * Formats one text-log line from a date and time stamp, level, text and tail, writes it through
 * SharedTextLog, and keeps the length that write returns in g_log_file_length. f_logger reads the
 * system date first.
 */
#include "util/log/f_logger.h"

#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/log/LogStamp.h"
#include "util/log/SharedTextLog.h"
#include "util/log/TextLogRotation.h"

int f_logger(const QString& /*path*/, const rt::Nullable<QString>& level, const QString& /*reserved*/,
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& tail)
{
    writeTextLogLine(LogStamp::of(f_getsystemdate()), level, text, tail);
    return 1;
}

void writeTextLogLine(const LogStamp& stamp, const rt::Nullable<QString>& level,
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& tail)
{
    const auto line = TextLogRotation::formatLine(stamp.dateText, stamp.timeText, level, text, tail);
    g_log_file_length = SharedTextLog::write(g_app_path, g_log_file, g_log_generations, line);
}
