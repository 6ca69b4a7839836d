#pragma once
// The database server's current date and time as the date-range and report-criteria dialogs
// count from it: f_getsystemdate (the workstation's clock when the server gives none), taken as a
// wall-clock reading (rt::DateTime). The dialogs only show it and step back from it by calendar
// days and clock hours, so a reading inside a daylight-saving change of the workstation's zone
// stays exactly as the server gave it. Every call reads the clock once (one query on a server).
// Tests put a fixed clock in its place.

#include <QDateTime>

#include <functional>

QDateTime serverWallClock();

// Replaces the server's clock; an empty function restores it.
void setServerClockForTesting(std::function<QDateTime()> clock);
