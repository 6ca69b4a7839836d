#pragma once
// The frame's workstation and application check, once the database is connected: which node the
// application runs on (the name handed over by the display terminal in g_node_name, else the INI
// override, else the computer name; f_get_pc_info), whether the node's application record exists
// (f_get_app_info), the registration of a new record or a new version (f_app_configuration), and the
// four start-up hooks.
//
// Rules:
// - A failed workstation lookup is forgiven when a node name was handed over (its message stays).
// - No application record: types 11, 21, 22 and 28 go on (a record is created, unless the node was
//   named only by the INI override: then g_application_key becomes 0 and nothing is created); any
//   other type stops with the not-configured message. A read of the record that failed is no missing
//   record: it ends the start-up as what it is, without that message. A database without the
//   application's tables (the read's table unknown to it) ends it through the fatal-error handler
//   (platform/core/FatalError.h) with a text naming the database, saying that its tables are
//   missing and how to load them (the schema file), the database's own words under it; any other
//   failed read is reported through f_sqlerror (the start-up's error window offers only to close).
//   Answers -1 then.
// - The record is updated when its version differs from the running one (exact text), only with a
//   key above 0.
// - The start-up hooks "f_startup_hook1".."f_startup_hook4" (rt::Hooks, no arguments) run in order;
//   the answers of the second and third become the result, the third's counting; a hook the
//   application did not register answers 1 (there is nothing to fail).
// - At most one message box, at the end, when the result is not 1 and a message was set.
// Answers the result code, 1 = go on.

#include <QString>

int checkWorkstation(const QString& frameClassName);
