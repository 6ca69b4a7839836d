#pragma once
// f_check_database_connection: tests whether sqlca still answers (one select of the server's
// date and time) and, when it does not (any result but success, "no row" included), disconnects
// it and connects it again with the profile it holds.
//  - Answers 1 when the connection answers (it was fine, or it was re-established now), -1 when
//    it was lost and could not be re-established.
//  - reconnected is FALSE on entry and TRUE only when this call re-established the connection.
//  - Healthy: one level "2" entry, nothing else is touched. Re-established: g_database_connected
//    TRUE, the session zone of sqlca set again (f_settimezone), "ue_database_reconnected" posted
//    to g_frame, a level "1" entry, then g_second_transaction, when there is one, disconnected,
//    connected and given its zone (outcomes not tested). Failed: g_database_connected FALSE and a
//    level "1" entry with the database's code and text; nothing else is touched.
// The test and the connect again share one wait for the server (Transaction::OneWaitLimit): a
// server that does not answer is given up within the connection's wait limit, the check included.
// A disconnect never commits, so the unit that was open on the lost session is rolled back.
// caller is the calling script's name; the entries always name this function.

#include <QString>

int f_check_database_connection(const QString& caller, bool& reconnected);
// Why the last check could not re-establish the connection: its level "1" message, "Database
// connection lost (code - text)"; empty after a check that found or re-established it.
QString f_check_database_connection_failure();
// How many checks of this process have re-established the connection: a caller whose statement
// failed tells by it that the report of that failure found the connection lost and brought it
// back, so that the statement may run again.
quint64 f_check_database_connection_reconnects();
