#pragma once
// f_gettimezone: writes the session time zone of sqlca and the node's time-zone record to the log.
// The record is read through the procedure gettimezone (Lower(g_timezone_prefix), g_timezone_key,
// g_timezone_node) on g_timezone_transaction: when that holds no object, a new one is made and
// connected for this call and disconnected and destroyed at its end; one the application keeps is
// used as it is and stays connected.
// Answers 1 after a lookup that found the record (logged at level "2") or found none (level
// "system"), -1 when the lookup failed (level "system", with the lookup transaction's code and
// text). The session-zone select and the connect are not tested: a failed select logs an empty
// zone, a failed connect shows up as a failed lookup.

int f_gettimezone();
