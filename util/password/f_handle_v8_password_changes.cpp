/*
 * Makes one procedure call and sorts the outcome into success, a database failure or a call
 * failure. The two lambdas set the shared result and message, and one log entry at the end reports
 * whichever case applied.
 */
#include "util/password/f_handle_v8_password_changes.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"

#include <exception>

int f_handle_v8_password_changes(const rt::Nullable<qint32>& hours)
{
    int result = 1;
    QString message;
    // Only this path also reports through f_sqlerror, because the database has set an SQL error to
    // report.
    const auto failedInTheDatabase = [&] {
        result = -1;
        message = QStringLiteral("J_HandleV8PasswordChanges stored procedure failed (sqlcode = -1).");
        f_sqlerror(sqlca, QStringLiteral("Error Executing Stored Procedure J_HANDLEV8PASSWORDCHANGES."),
            QStringLiteral("Login"));
    };
    // A call failure gets no f_sqlerror report; the log entry below is its only record.
    const auto callFailed = [&] {
        result = -1;
        message
            = QStringLiteral("Encountered an error calling database procedure J_HandleV8PasswordChanges.");
    };

    try {
        sqlca.executeProcedure(
            QStringLiteral("J_HandleV8PasswordChanges"), { g_v8_password_parm, hours.value_or(24) });
        // The procedure can fail without raising anything, so SQLCode -1 on its own counts as a
        // database failure.
        if (sqlca.SQLCode == -1L)
            failedInTheDatabase();
    } catch (const rt::RuntimeError& error) {
        // The transaction raises its database errors after setting SQLCode -1: that is the
        // procedure failing, reported like a failed statement. Anything else is an error of the call.
        if (error.errorClass() == rt::ErrorClass::Database && sqlca.SQLCode == -1L)
            failedInTheDatabase();
        else
            callFailed();
    } catch (const std::exception&) {
        // Any other standard exception is treated as a call failure.
        callFailed();
    }

    // Each call writes exactly one log entry: level "1" with the failure message, otherwise level
    // "2".
    if (result != 1)
        f_log(QStringLiteral("1"), QStringLiteral("Login"), QStringLiteral("f_handle_v8_password_changes"),
            QString(), QString(), message);
    else
        f_log(QStringLiteral("2"), QStringLiteral("Login"), QStringLiteral("f_handle_v8_password_changes"),
            QString(), QString(),
            QStringLiteral("Called J_HandleV8PasswordChanges to handle out of sync version 8 passwords"));
    return result;
}
