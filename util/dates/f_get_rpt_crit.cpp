/*
 * Counts a look-back period back from a given time. reportPeriodStart first normalises the period
 * in the caller's variables, carrying minutes into hours and hours into days, then subtracts
 * minutes, then hours, then days, borrowing across midnight. f_get_rpt_crit applies the same rule
 * to the server's date and time.
 */
#include "util/dates/f_get_rpt_crit.h"

#include "util/database/f_getsystemdate.h"

#include <QTimeZone>

QDateTime reportPeriodStart(const QDateTime& now, qint16& days, qint16& hours, qint16& minutes, bool keepTime)
{
    if (minutes >= 60) {
        const qint16 carry = minutes / 60;
        hours = qint16(hours + carry);
        minutes = qint16(minutes - carry * 60);
    }
    if (hours >= 24) {
        const qint16 carry = hours / 24;
        days = qint16(days + carry);
        hours = qint16(hours - carry * 24);
    }

    QDate d = now.date();
    int h = now.time().hour();
    int m = now.time().minute();
    const int s = now.time().second();
    if (minutes >= 1) {
        if (m < minutes) {
            // Borrowing an hour: at 00:10 minus 20 minutes, m becomes 60 - (20 - 10) = 50 and h
            // drops to -1, which wraps to 23 on the day before.
            m = 60 - (minutes - m);
            if (--h < 0) {
                h = 23;
                d = d.addDays(-1);
            }
        } else {
            m -= minutes;
        }
    }
    if (hours >= 1) {
        if (h < hours) {
            h = 24 - (hours - h);
            d = d.addDays(-1);
        } else {
            h -= hours;
        }
    }
    if (days >= 1)
        d = d.addDays(-days);
    return QDateTime(d, keepTime ? QTime(h, m, s) : QTime(0, 0, 0), now.timeZone());
}

qint16 f_get_rpt_crit(qint16& days, qint16& hours, qint16& minutes, bool keepTime, QDateTime& start)
{
    start = reportPeriodStart(f_getsystemdate(), days, hours, minutes, keepTime);
    return 1;
}
