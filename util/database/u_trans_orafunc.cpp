/*
 * Implements a transaction that copies sqlca's connection profile when built, forwards each
 * declared procedure to the database under its own name, and adds time-zone and server-date
 * helpers. The protected constructor decides whether construction is logged: the default
 * constructor passes true and u_trans_orafunc_84 passes false. The time-zone helpers read SQLCode,
 * SQLDBCode and SQLErrText after each statement and write one log line under kCategory and
 * kTimeZoneLogComponent. f_settimezone wraps settimezone and turns a database-class runtime error
 * into a -1 answer instead of letting it propagate.
 */
#include "util/database/u_trans_orafunc.h"

#include "util/globals.h"
#include "util/log/HeldDatabaseLog.h"
#include "util/log/f_log.h"

#include "platform/core/RuntimeError.h"

namespace {

// Category and component shared by the log lines of f_gettimezone,
// f_set_timezone_with_oracletzname and f_settimezone.
const QString kCategory = QStringLiteral("Transaction Object Time Zone");
const QString kTimeZoneLogComponent = QStringLiteral("trelm_main");

} // namespace

u_trans_orafunc::u_trans_orafunc()
    : u_trans_orafunc(true)
{
}

// The connection is copied before anything is logged, so the profile is in place even when
// logConstruction is false.
u_trans_orafunc::u_trans_orafunc(bool logConstruction)
{
    // The profile that the frame's connect step put into sqlca.
    setConnection(sqlca.connection());
    if (logConstruction)
        f_log(QStringLiteral("2"), QStringLiteral("u_trans_orafunc"), QStringLiteral("u_trans_orafunc"),
            QStringLiteral("constructor"), QString(),
            QStringLiteral("Transaction settings changed successfully"));
}

// Reuses the protected constructor with false, so this variant copies the same profile without a
// log line.
u_trans_orafunc_84::u_trans_orafunc_84()
    : u_trans_orafunc(false)
{
}

void u_trans_orafunc::dbError(long code, const QString&, const QString& statement)
{
    // The statement text comes from the database layer with its literals replaced: bound values,
    // and with them any credential a statement carries, never reach the log.
    const QString message = QStringLiteral("Error in u_trans_orafunc_2020 - db code: ")
        + QString::number(code) + QStringLiteral("; error:  ") + SQLErrText
        + QStringLiteral("; error syntax: ") + statement;
    // Kept in scope through the f_log call below, so whatever it arranges for SQLErrKind covers
    // this log write.
    const HeldDatabaseLog held(SQLErrKind);
    f_log(QStringLiteral("1"), QString(), ClassName(), QStringLiteral("dberror"), QString(), message);
}

void u_trans_orafunc_84::dbError(long code, const QString& errorText, const QString& statement)
{
    // Calls sql::Transaction's handler directly and skips u_trans_orafunc::dbError, so a failed
    // statement on this variant writes no log line.
    sql::Transaction::dbError(code, errorText, statement);
}

// The stringized member name is the remote procedure name, so mergepatient calls "mergepatient"; a
// member renamed here calls a different procedure.
#define RT_DECLARED_PROCEDURE(member)                                                                        \
    long u_trans_orafunc::member(const QVariantList& inputs, const QList<QVariant*>& outputs)                \
    {                                                                                                        \
        return callRemote(QStringLiteral(#member), inputs, outputs);                                         \
    }

RT_DECLARED_PROCEDURE(newmedorder_nw)
RT_DECLARED_PROCEDURE(addmedordersupply)
RT_DECLARED_PROCEDURE(changemedorder_xo)
RT_DECLARED_PROCEDURE(changemedordersupply)
RT_DECLARED_PROCEDURE(updatemedorderstatus_xmos)
RT_DECLARED_PROCEDURE(mergepatient)
RT_DECLARED_PROCEDURE(mergevisits)
RT_DECLARED_PROCEDURE(reconcilewithdraw)
RT_DECLARED_PROCEDURE(reconcilepapertrack)
RT_DECLARED_PROCEDURE(reconcilecompound)
RT_DECLARED_PROCEDURE(reconcileunitpkg)
RT_DECLARED_PROCEDURE(reconcileborrow)
RT_DECLARED_PROCEDURE(reconcileloan)
RT_DECLARED_PROCEDURE(reconcilequarentine)
RT_DECLARED_PROCEDURE(reconcileunload)

#undef RT_DECLARED_PROCEDURE

namespace {

// An empty Nullable becomes a null variant that still carries the string type, so the bound null
// keeps its type; boundLong does the same with qint32.
QVariant boundText(const rt::Nullable<QString>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<QString>());
}

QVariant boundLong(const rt::Nullable<qint32>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<qint32>());
}

} // namespace

rt::Nullable<long> u_trans_orafunc::settimezone(
    const rt::Nullable<QString>& prefix, const rt::Nullable<qint32>& key, const rt::Nullable<QString>& node)
{
    // Starts as a null qlonglong: if the function leaves it null the answer is nullopt, otherwise
    // the 64-bit value is narrowed to long.
    QVariant result(QMetaType::fromType<qlonglong>());
    callFunction(
        QStringLiteral("settimezone"), { boundText(prefix), boundLong(key), boundText(node) }, &result);
    if (result.isNull())
        return std::nullopt;
    return long(result.toLongLong());
}

long u_trans_orafunc::gettimezone(const rt::Nullable<QString>& prefix, const rt::Nullable<qint32>& key,
    const rt::Nullable<QString>& node, rt::Nullable<QString>& winTzName, rt::Nullable<QString>& win7TzName,
    rt::Nullable<QString>& winTzId, rt::Nullable<QString>& oracleTzName, rt::Nullable<QString>& dstFlag,
    rt::Nullable<QString>& tzOffset)
{
    // The six outputs are seeded from the caller's current values (null stays null) and copied
    // back after the call, a null column clearing its target; the array order must match the
    // procedure's output order.
    rt::Nullable<QString>* targets[]
        = { &winTzName, &win7TzName, &winTzId, &oracleTzName, &dstFlag, &tzOffset };
    QVariant values[6];
    QList<QVariant*> outputs;
    for (int i = 0; i < 6; ++i) {
        values[i] = boundText(*targets[i]);
        outputs.append(&values[i]);
    }
    const long result = callRemote(
        QStringLiteral("gettimezone"), { boundText(prefix), boundLong(key), boundText(node) }, outputs);
    for (int i = 0; i < 6; ++i)
        *targets[i]
            = values[i].isNull() ? rt::Nullable<QString>() : rt::Nullable<QString>(values[i].toString());
    return result;
}

QDateTime u_trans_orafunc::f_getsystemdate()
{
    QVariant now(QMetaType::fromType<QDateTime>());
    selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now });
    // An unset or zero SQLCode counts as success; a failure or an invalid date falls back to the
    // workstation clock, so a date is returned in either case.
    if (!SQLCode || *SQLCode == 0L) {
        const QDateTime server = now.toDateTime();
        if (server.isValid())
            return server;
    }
    return QDateTime::currentDateTime();
}

QString u_trans_orafunc::f_gettimezone()
{
    QVariant zone(QMetaType::fromType<QString>());
    selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone });
    // Only -1 counts as failure; any other code, 100 included, returns zone.toString(), which is
    // empty while the variant is still null.
    if (SQLCode == -1L) {
        f_log(QStringLiteral("system"), kCategory, kTimeZoneLogComponent,
            ClassName() + QStringLiteral(".f_gettimezone"), QString(),
            g_timezone_prefix + QStringLiteral(" Error getting SESSIONTIMEZONE. ") + QStringLiteral("(")
                + QString::number(SQLDBCode) + QStringLiteral(") ") + SQLErrText);
        return QString();
    }
    return zone.toString();
}

int u_trans_orafunc::f_set_timezone_with_oracletzname(const QString& name)
{
    // The name enters the statement text only after the database layer has checked it against the
    // zone-name/offset pattern; a refused name fails like a statement the database refused.
    executeImmediate(QStringLiteral("alter session set time_zone = '") + name + QStringLiteral("'"));
    // Built before the check so that the failure line and the success line carry the same script
    // name.
    const QString script = ClassName() + QStringLiteral(".f_set_timezone_with_oracletzname");
    if (SQLCode == -1L) {
        f_log(QStringLiteral("system"), kCategory, kTimeZoneLogComponent, script, QString(),
            g_timezone_prefix + QStringLiteral(" Error altering time zone. ") + QStringLiteral("(")
                + QString::number(SQLDBCode) + QStringLiteral(") ") + SQLErrText);
        return -1;
    }
    f_log(QStringLiteral("2"), kCategory, kTimeZoneLogComponent, script, QString(),
        g_timezone_prefix + QStringLiteral(" transaction object time zone set."));
    return 1;
}

int u_trans_orafunc::f_settimezone()
{
    rt::Nullable<long> result;
    bool failed = false;
    try {
        // Only the prefix is lowered; g_timezone_key and g_timezone_node go through unchanged.
        result = settimezone(g_timezone_prefix.toLower(), g_timezone_key, g_timezone_node);
    } catch (const rt::RuntimeError& e) {
        // Only database-class errors are absorbed; any other runtime error is rethrown to the
        // caller.
        if (e.errorClass() != rt::ErrorClass::Database)
            throw;
        failed = true; // the status of the refused call is this transaction's, logged below
    }
    const QString script = ClassName() + QStringLiteral(".f_settimezone");
    // A call that threw or answered a non-null, non-zero value counts as failure: 100 gives -1,
    // while 0 or null gives 1.
    if (failed || (result && *result != 0)) {
        f_log(QStringLiteral("system"), kCategory, kTimeZoneLogComponent, script, QString(),
            g_timezone_prefix + QStringLiteral(" Error executing function SETTIMEZONE. ")
                + QStringLiteral("(") + QString::number(SQLDBCode) + QStringLiteral(") ") + SQLErrText);
        return -1;
    }
    f_log(QStringLiteral("2"), kCategory, kTimeZoneLogComponent, script, QString(),
        g_timezone_prefix + QStringLiteral(" transaction object time zone set."));
    return 1;
}
