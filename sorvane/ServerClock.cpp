/*
 * Answers the server's date and time through one static slot: an empty slot calls f_getsystemdate,
 * a set one answers instead, and either reading is rebuilt from its date and time.
 */
#include "sorvane/ServerClock_p.h"

#include "util/database/f_getsystemdate.h"

#include "platform/core/DateFunctions.h"

namespace {

std::function<QDateTime()>& replacement()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime serverWallClock()
{
    const QDateTime now = replacement() ? replacement()() : f_getsystemdate();
    return rt::DateTime(now.date(), now.time());
}

void setServerClockForTesting(std::function<QDateTime()> clock)
{
    replacement() = std::move(clock);
}
