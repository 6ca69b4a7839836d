/*
 * Logs sqlca's session time zone, then reads the node's time-zone record through the procedure
 * gettimezone on a separate lookup transaction and logs what came back. The lookup transaction is
 * the global one when one is held; otherwise one is made and connected for this call and torn down
 * at its end. The procedure's return value picks the outcome: 0 logs the six outputs, 100 logs a
 * missing record, and anything else logs the lookup transaction's code and text and answers -1.
 */
#include "util/database/f_gettimezone.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"

int f_gettimezone()
{
    int result = 1;
    const QString category = QStringLiteral("Database Time Zone");
    const QString script = QStringLiteral("f_gettimezone");
    const QString component = QStringLiteral("util");

    QVariant zone(QMetaType::fromType<QString>());
    sqlca.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone });
    f_log(QStringLiteral("2"), QStringLiteral("Database Session Time Zone"), component, script, QString(),
        QStringLiteral("Session Time Zone is : ") + (zone.isNull() ? QString() : zone.toString()));

    bool madeHere = false;
    if (!g_timezone_transaction) {
        g_timezone_transaction = std::make_unique<u_trans_orafunc>();
        g_timezone_transaction->connect();
        madeHere = true;
    }
    u_trans_orafunc& lookup = *g_timezone_transaction;

    // Each output starts as blanks to the most the procedure may write.
    rt::Nullable<QString> winTzName = QString(200, u' ');
    rt::Nullable<QString> win7TzName = QString(200, u' ');
    rt::Nullable<QString> winTzId = QString(200, u' ');
    rt::Nullable<QString> oracleTzName = QString(100, u' ');
    rt::Nullable<QString> dstFlag = QString(3, u' ');
    rt::Nullable<QString> tzOffset = QString(50, u' ');
    // Stays without a value when gettimezone throws, so neither comparison below matches and the
    // failure branch runs with result -1.
    rt::Nullable<long> found;
    try {
        found = lookup.gettimezone(g_timezone_prefix.toLower(), g_timezone_key, g_timezone_node, winTzName,
            win7TzName, winTzId, oracleTzName, dstFlag, tzOffset);
    } catch (const rt::RuntimeError&) {
        // The failed call has set the lookup transaction's status: a failed lookup below.
    }

    if (found == 100L) {
        f_log(QStringLiteral("system"), category, component, script, QString(),
            g_timezone_prefix + QStringLiteral(" Timezone Info not found for this node : ")
                + g_timezone_node);
    } else if (found == 0L) {
        const QString sep = QStringLiteral(";  ");
        f_log(QStringLiteral("2"), category, component, script, QString(),
            QStringLiteral("Windows TZ Name : ") + winTzName.value_or(QString()) + sep
                + QStringLiteral("Windows 7 TZ Name : ") + win7TzName.value_or(QString()) + sep
                + QStringLiteral("Windows TZ ID : ") + winTzId.value_or(QString()) + sep
                + QStringLiteral("Windows DST Flag : ") + dstFlag.value_or(QString()) + sep
                + QStringLiteral("Oracle Time Zone Name : ") + oracleTzName.value_or(QString()) + sep
                + QStringLiteral("Time Zone Offset : ") + tzOffset.value_or(QString()));
    } else {
        result = -1;
        f_log(QStringLiteral("system"), category, component, script, QString(),
            g_timezone_prefix + QStringLiteral(" Error getting SESSIONTIMEZONE. ") + QStringLiteral("(")
                + QString::number(lookup.SQLDBCode) + QStringLiteral(") ") + lookup.SQLErrText);
    }

    // Only a transaction made here is disconnected and destroyed; one the application keeps stays
    // connected.
    if (madeHere) {
        g_timezone_transaction->disconnect();
        g_timezone_transaction.reset();
    }
    return result;
}
