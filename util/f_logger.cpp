/*
 * Appends one line, stamped with the date and time from f_getsystemdate, to the shared log file,
 * passing g_log_generations for rotation, and stores the new file length in g_log_file_length. The
 * path and reserved arguments are unused; always returns 1.
 */
#include "util/f_logger.h"

#include "util/LogStamp.h"
#include "util/SharedTextLog.h"
#include "util/TextLogRotation.h"
#include "util/f_getsystemdate.h"
#include "util/globals.h"

int f_logger(const QString& /*path*/, const rt::Nullable<QString>& level, const QString& /*reserved*/,
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& tail)
{
    const LogStamp stamp = LogStamp::of(f_getsystemdate());
    const auto line = TextLogRotation::formatLine(stamp.dateText, stamp.timeText, level, text, tail);
    g_log_file_length = SharedTextLog::write(g_app_path, g_log_file, g_log_generations, line);
    return 1;
}
