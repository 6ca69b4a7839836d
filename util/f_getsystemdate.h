#pragma once
// f_getsystemdate: the database server's current date and time, read on sqlca; the
// workstation's when the server gives none (no connection, no row, an error). Reports
// nothing.

#include <QDateTime>

QDateTime f_getsystemdate();
