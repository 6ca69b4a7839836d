#include "util/errors/f_sqlerror.h"

#include "util/errors/RoutedErrors.h"
#include "util/errors/f_error_handler.h"
#include "util/globals.h"
#include "util/log/HeldDatabaseLog.h"
#include "util/log/f_log.h"

#include "platform/core/Halt.h"
#include "platform/core/TextFunctions.h"

void f_sqlerror(sql::Transaction& transaction, const QString& message, const QString& script)
{
    if (transaction.SQLCode && *transaction.SQLCode >= 0)
        return;
    if (rt::isTrue(g_sql_errors_off))
        return;
    const sql::DbError failure = transaction.lastError();
    const QString answer = f_error_handler(QStringLiteral("sql"), &transaction, message, script);
    f_sqlerror_log(failure, message, script);
    if (answer == QStringLiteral("shutdown"))
        rt::Halt();
}

void f_sqlerror_log(const sql::DbError& failure, const QString& message, const QString& script)
{
    // The entry's own failures (its error-log key) are logged, not shown again; a busy database
    // keeps the entry out at once rather than after a second wait.
    const RoutedErrors::Reporting reporting;
    const HeldDatabaseLog held(failure.kind);
    f_log(QStringLiteral("system"), script, QStringLiteral("SQL Error"), QString(), QString(),
        rt::Trim(message) + QStringLiteral(" (") + QString::number(failure.code) + QStringLiteral(") ")
            + rt::Trim(failure.text));
}
