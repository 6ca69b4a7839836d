#pragma once
// f_user_setup: loads the logged-on user (g_user_key) after a login: the names into
// g_user_first_name, g_user_middle_name and g_user_last_name, and one row per access row into the
// rights store g_user_access (columns accesskey and customerdefinedclasskey, -1 for an access row
// without a class), which f_has_rights searches from then on.
//
// The store is created when there is none (first login, or after the log-out destroyed it) and
// emptied on every call, so a second set-up never doubles the rows. Names and rights are read
// (dtb_user_access) only while g_load_user_rights is TRUE. When that read gives no row the three
// names are cleared, so the next user is never shown or logged under the previous one's names
// (a failed read counts as no row). The built-in service user -5 always gets "Quorvanta", "" and
// "Quorvanta", and only the rights read for key -5. Reports nothing; answers 1.

#include <QtGlobal>

qint16 f_user_setup();
