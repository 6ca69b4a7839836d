#include "util/database/f_check_database_connection.h"

#include "util/database/f_settimezone.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"

#include <QVariant>

namespace {

const QString kName = QStringLiteral("f_check_database_connection");
QString g_failure;
quint64 g_reconnects = 0;

void logConnectionCheck(const QString& level, const QString& message)
{
    f_log(level, QStringLiteral("Database Connection"), kName, kName, QString(), message);
}

} // namespace

int f_check_database_connection(const QString& caller, bool& reconnected)
{
    Q_UNUSED(caller);
    reconnected = false;
    int result = 1;
    // The test and the connect again wait for the server once between them, not once each: a
    // server that has stopped answering is given up within the connection's wait limit.
    const sql::Transaction::OneWaitLimit once(sqlca);

    // The test is the server-time select that every backend answers with one row while the
    // session lives; it runs on sqlca directly, never through a function that reports its own
    // failure, so a lost connection is not reported twice.
    QVariant now = QVariant(QMetaType::fromType<QDateTime>());
    sqlca.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now });
    g_failure.clear();
    if (sqlca.SQLCode == 0L) {
        logConnectionCheck(QStringLiteral("2"), QStringLiteral("Database connection - ok."));
        return 1;
    }

    sqlca.disconnect();
    sqlca.connect();
    QString message;
    if (sqlca.SQLCode == -1L) {
        result = -1;
        message = QStringLiteral("Database connection lost (") + QString::number(sqlca.SQLDBCode)
            + QStringLiteral(" - ") + rt::Trim(sqlca.SQLErrText) + QStringLiteral(")");
        g_database_connected = false;
        g_failure = message;
    } else {
        reconnected = true;
        ++g_reconnects;
        message = QStringLiteral("Database connection re-established.");
        g_database_connected = true;
        f_settimezone();
        // No frame (g_frame empty or closed): the notice has no receiver and is dropped.
        rt::post_event(g_frame.data(), "ue_database_reconnected");
    }
    logConnectionCheck(QStringLiteral("1"), message);

    if (result == 1 && g_second_transaction) {
        g_second_transaction->disconnect();
        g_second_transaction->connect();
        // The outcome is not judged here: a second transaction that could not connect records its
        // failures itself (its dberror log), and its zone call on a dead session, which the
        // database layer raises as a run-time error, must not end the report that asked for
        // this check before the original error is logged.
        try {
            g_second_transaction->f_settimezone();
        } catch (const rt::RuntimeError&) {
        }
    }
    return result;
}

QString f_check_database_connection_failure()
{
    return g_failure;
}

quint64 f_check_database_connection_reconnects()
{
    return g_reconnects;
}
