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
    const long dbCode = transaction.SQLDBCode;
    const rt::DbErrorKind dbKind = transaction.SQLErrKind;
    const QString dbText = transaction.SQLErrText;
    const QString answer = f_error_handler(QStringLiteral("sql"), &transaction, message, script);
    {
        // The entry's own failures (its error-log key) are logged, not shown again; a busy
        // database keeps the entry out at once rather than after a second wait.
        const RoutedErrors::Reporting reporting;
        const HeldDatabaseLog held(dbKind);
        f_log(QStringLiteral("system"), script, QStringLiteral("SQL Error"), QString(), QString(),
            rt::Trim(message) + QStringLiteral(" (") + QString::number(dbCode) + QStringLiteral(") ")
                + rt::Trim(dbText));
    }
    if (answer == QStringLiteral("shutdown"))
        rt::Halt();
}
