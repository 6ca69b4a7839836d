/*
 * Splits a timestamp into date text, made only when a global date format is set, and hh:mm:ss time
 * text.
 */
#include "util/LogStamp.h"

#include "util/globals.h"

#include "platform/core/StringFormat.h"

LogStamp LogStamp::of(const QDateTime& stamp)
{
    LogStamp s;
    if (g_date_format)
        s.dateText = rt::String(stamp.date(), *g_date_format);
    s.timeText = rt::String(stamp.time(), u"hh:mm:ss");
    return s;
}
