#pragma once
// f_settimezone: sets the session time zone of sqlca from the node's time-zone record through the
// database function SETTIMEZONE (Lower(g_timezone_prefix), g_timezone_key, g_timezone_node).
// Answers 1 when the function ran (the zone was set, or the node has no record: logged at level
// "system"), -1 when the call failed (logged at level "system" with the database's code and text).
// Nothing is shown and nothing goes through the SQL error reporter. The connection check calls it
// after every reconnect of sqlca.

int f_settimezone();
