#pragma once
// f_get_rpt_crit: the start of a report's look-back period of days, hours and minutes, counted
// back from the database server's date and time (f_getsystemdate). The period is first brought
// into canonical form and handed back: minutes of 60 or more carry into hours, hours of 24 or
// more into days. Minutes then hours then days are taken off the server's time, borrowing from
// the hour and the day across midnight; dates move by calendar days. keepTime FALSE puts the
// start at 00:00:00 of the date reached. Values below 1 take nothing off (negative values are
// neither carried nor taken off); nothing is ever added. Always answers 1.
// reportPeriodStart is the same rule on a given "now".

#include <QDateTime>

QDateTime reportPeriodStart(
    const QDateTime& now, qint16& days, qint16& hours, qint16& minutes, bool keepTime);

qint16 f_get_rpt_crit(qint16& days, qint16& hours, qint16& minutes, bool keepTime, QDateTime& start);
