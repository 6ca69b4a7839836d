#pragma once
// f_appcfg_maint: removes an application's configuration for the old type of each request and
// creates it for the new type, in array order, inside the caller's open transaction on sqlca
// (it never commits or rolls back).
//
// Mode: only its first letter counts, upper-cased: "A" (as "add") only adds, "D" only removes,
// anything else (empty, null) does both.
// Remove (old type > 0, mode not "A"): all the application's APPCFG rows, whatever their type;
// for an old type 10 or 20 also its dtcfg rows.
// Add (new type > 0, mode not "D"): one APPCFG row per PRODUCTCFG row of the new type with the
// default value (key 43 takes the request's trimmed text when it is not empty); a dtcfg row for
// keys 2 and 14 whose default is exactly "Y"; for new type 20 a dtcfg row for key 9.
// Answers 1, or -1 at the first failed write, which ends the whole operation (the rows written
// before it stay in the transaction for the caller to roll back). Shows and logs nothing.
//
// PRODUCTCFG is read once per call and dtcfg at most once; both are then narrowed in memory.

#include "util/appcfg/str_apptype.h"

#include <QList>

qint16 f_appcfg_maint(const QList<str_apptype>& requests, const rt::Nullable<QString>& mode);
