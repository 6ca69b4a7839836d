#pragma once
// f_app_configuration: ties the running application to the database's client configuration.
//
// Registration mode (register TRUE): finds the Node row of g_node_name and the Application row
// of (node, g_app_type) and creates whichever is missing; a new application gets its
// configuration (f_appcfg_maint "add"). An existing application keeps its recorded version.
// Refresh mode (FALSE or null): the Application row g_application_key of (g_node_key,
// g_app_type) gets the version text when it differs.
// A new or changed version is also recorded as a software action when g_app_version is 8.3 or
// newer, compared as dotted numbers (10.0 is newer than 8.3). Everything written is committed
// together; registration mode then sets g_node_key, g_application_key, g_department_key and
// g_department_name.
//
// Answers 1 registered, 0 this workstation is not configured for this application (the node's
// product kind does not fit the type, or the refreshed row is missing; nothing written), -1 a
// database step failed (rolled back). Product kinds: types 21 and 22 run only on "VQ+" nodes,
// every other type only on "RX" nodes; a department without a filter counts as "RX".
//
// Rules that keep bad rows out:
// - A node or application key that the sequence could not give (below 1) stops the
//   registration with -1; no row is stored under it.
// - A failed lookup of the node or the application is -1, never "no row": nothing is created
//   twice because a read failed.
// - A node without a department takes its product kind from its applications: "VQ+" when they
//   are all of types 21/22, "RX" when none is, "BOTH" (not configured) when both kinds run
//   there; a node without applications fits the running type.

#include "platform/core/Nullable.h"

#include <QString>

qint16 f_app_configuration(const rt::Nullable<bool>& registerFlag, const rt::Nullable<QString>& version);
