#pragma once
// f_sqlerror: reports a failed statement of a transaction. Nothing happens while the
// transaction's SQLCode is 0 or more (a null SQLCode is a failure), or while g_sql_errors_off is
// TRUE. Otherwise:
//  1. the transaction's SQLDBCode, SQLErrKind and SQLErrText are taken first, since the error
//     router's connection check may run statements of its own and replace them;
//  2. the error goes to f_error_handler ("sql", the transaction, message and script unchanged),
//     which may reconnect silently, show a box or the error window;
//  3. the failure is logged through f_log with level "system", category = the caller's script
//     name, component "SQL Error" and the message
//     Trim(message) + " (" + SQLDBCode + ") " + Trim(SQLErrText), whatever the answer was; an
//     error met while storing that entry (its error-log key) is logged but shown in no window,
//     and after a busy failure the entry does not wait for the held database again
//     (HeldDatabaseLog.h);
//  4. on the answer "shutdown" the application is halted (rt::Halt); any other answer returns.
// No commit, rollback or retry here: that is the caller's.

#include "platform/sql/Transaction.h"

#include <QString>

void f_sqlerror(sql::Transaction& transaction, const QString& message, const QString& script);
