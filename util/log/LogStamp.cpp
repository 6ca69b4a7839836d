#include "util/log/LogStamp.h"

#include "util/globals.h"

#include "platform/core/StringFormat.h"

LogStamp LogStamp::of(const QDateTime& stamp)
{
    // Entries come in bursts within one second: the texts of the last stamp are kept, so a burst
    // formats them once.
    struct Last {
        QDate date;
        QTime time;
        rt::Nullable<QString> format;
        LogStamp texts;
    };
    thread_local Last last;
    const QDate date = stamp.date();
    const QTime time = stamp.time();
    if (last.date.isValid() && date == last.date && time == last.time && g_date_format == last.format)
        return last.texts;
    LogStamp s;
    if (g_date_format)
        s.dateText = rt::String(date, *g_date_format);
    s.timeText = rt::String(time, u"hh:mm:ss");
    last = Last { date, time, g_date_format, s };
    return s;
}
