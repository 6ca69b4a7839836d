#pragma once
// f_sqlerror: reports a failed statement of a transaction. Nothing happens while the
// transaction's SQLCode is 0 or more, or while g_sql_errors_off is TRUE; otherwise the
// failure is logged through f_log with level "system", category = the caller's script
// name, component "SQL Error" and the message
// Trim(message) + " (" + SQLDBCode + ") " + Trim(SQLErrText), the code and text taken
// before anything else runs.

#include "platform/sql/Transaction.h"

#include <QString>

void f_sqlerror(sql::Transaction& transaction, const QString& message, const QString& script);
