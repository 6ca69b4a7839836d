#pragma once
// f_sqlerror: reports a failed statement of a transaction. Nothing happens while the
// transaction's SQLCode is 0 or more (a null SQLCode is a failure), or while g_sql_errors_off is
// TRUE. Otherwise:
//  1. the transaction's failure (lastError(): SQLDBCode, SQLErrKind and SQLErrText, whole) is
//     taken first, since the error router's connection check may run statements of its own and
//     replace it;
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
//
// f_sqlerror_log is step 3 alone, for a failure whose caller tells the user of it itself (a save
// refused at its COMMIT): the entry that f_sqlerror writes, of the failure taken before anything
// else ran on the transaction (its lastError()), and no router, box or window.

#include "platform/sql/DbError.h"
#include "platform/sql/Transaction.h"

#include <QString>

void f_sqlerror(sql::Transaction& transaction, const QString& message, const QString& script);
void f_sqlerror_log(const sql::DbError& failure, const QString& message, const QString& script);
