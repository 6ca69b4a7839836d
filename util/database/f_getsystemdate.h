#pragma once
// f_getsystemdate: the database server's current date and time, read on sqlca; the
// workstation's when the server gives none (no connection, no row, an error). Reports
// nothing. On the embedded database the server is this workstation: its SYSDATE is the
// workstation's clock to the second, so the clock is read directly and no statement runs
// (the status of sqlca is left as it was).

#include <QDateTime>

QDateTime f_getsystemdate();
