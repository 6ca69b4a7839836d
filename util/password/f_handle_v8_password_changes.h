#pragma once
// f_handle_v8_password_changes: runs the database procedure J_HandleV8PasswordChanges, which
// brings version-8 passwords changed elsewhere into step, over the last `hours` hours (null: 24;
// 0 and negative values are passed on). Its first input is g_v8_password_parm.
//
// Answers 1 when the procedure ran (a level "2" log entry), -1 otherwise with a level "1" entry
// (category "Login", component "f_handle_v8_password_changes"):
//  - the procedure failed in the database: "J_HandleV8PasswordChanges stored procedure failed
//    (sqlcode = -1).", also reported through f_sqlerror ("Error Executing Stored Procedure
//    J_HANDLEV8PASSWORDCHANGES.", script "Login");
//  - any other error raised by the call: "Encountered an error calling database procedure
//    J_HandleV8PasswordChanges.", with no SQL error report.
// Nothing is raised to the caller, which goes on with the login whatever the answer.

#include "platform/core/Nullable.h"

#include <QtGlobal>

int f_handle_v8_password_changes(const rt::Nullable<qint32>& hours);
