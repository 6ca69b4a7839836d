#pragma once
// u_trans_orafunc: the transaction class of the system's own database work beside sqlca (the
// second transaction, the time-zone lookup). A new instance copies sqlca's connection profile
// (DBMS, ServerName, Database, LogID, LogPass, DBParm) and logs that it did; it is not connected.
// It carries the declared database procedures as members and four functions of its own (server
// date, session zone, setting the zone by name, setting it through settimezone), and records
// every failed statement of its connection in the log (dbError; after a busy failure without
// waiting for the held database again, HeldDatabaseLog.h).
//
// u_trans_orafunc_84 is its twin with the same members: its constructor copies the same profile
// without a log line, and it records nothing on a failed statement.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class u_trans_orafunc : public sql::Transaction {
public:
    u_trans_orafunc();
    ~u_trans_orafunc() override = default;

    // The class name used in the members' log lines ("script" = class name + ".f_..."). A
    // descendant that wants its own name in them answers it here.
    virtual QString ClassName() const { return QStringLiteral("u_trans_orafunc"); }

    // Declared database procedures. Each forwards its arguments unchanged to the procedure of the
    // same name on this connection: inputs in order, outputs by reference (a procedure's output
    // columns fill them in order); the answer is the procedure's long result (0 when it has none).
    // A failed call throws rt::RuntimeError (ErrorClass::Database) after setting SQLCode -1,
    // SQLDBCode and SQLErrText; the members test nothing and log nothing themselves.
    long newmedorder_nw(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long addmedordersupply(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long changemedorder_xo(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long changemedordersupply(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long updatemedorderstatus_xmos(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long mergepatient(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long mergevisits(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    // settimezone(prefix, key, node): sets this session's zone from the node's record; 0 set,
    // 100 no record for the node, null when the function gave no value.
    rt::Nullable<long> settimezone(const rt::Nullable<QString>& prefix, const rt::Nullable<qint32>& key,
        const rt::Nullable<QString>& node);
    // gettimezone(prefix, key, node, six outputs): 0 record found, 100 none for the node. The
    // outputs are, in order: Windows zone name, Windows 7 zone name, Windows zone id, Oracle zone
    // name, daylight-saving flag, offset; a null column makes its output null.
    long gettimezone(const rt::Nullable<QString>& prefix, const rt::Nullable<qint32>& key,
        const rt::Nullable<QString>& node, rt::Nullable<QString>& winTzName,
        rt::Nullable<QString>& win7TzName, rt::Nullable<QString>& winTzId,
        rt::Nullable<QString>& oracleTzName, rt::Nullable<QString>& dstFlag, rt::Nullable<QString>& tzOffset);
    long reconcilewithdraw(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcilepapertrack(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcilecompound(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcileunitpkg(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcileborrow(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcileloan(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcilequarentine(const QVariantList& inputs, const QList<QVariant*>& outputs = {});
    long reconcileunload(const QVariantList& inputs, const QList<QVariant*>& outputs = {});

    // The server's date and time on this connection; the workstation's when the select gives none.
    QDateTime f_getsystemdate();
    // The session time zone of this connection; "" after a failure (logged at level "system").
    QString f_gettimezone();
    // Sets this session's zone to a region name or an offset: 1, or -1 when refused (logged).
    int f_set_timezone_with_oracletzname(const QString& name);
    // Sets this session's zone through settimezone: 1 when it answered 0 or null, -1 otherwise
    // (100, no record for the node, included), each logged. A call the database refuses (no
    // connection, a zone it does not know) is answered and logged as -1 as well, with the
    // transaction's code and text, rather than raised: the connection check calls this right
    // after a reconnect that may have failed, and leaves the outcome to this log line.
    int f_settimezone();

protected:
    explicit u_trans_orafunc(bool logConstruction);
    void dbError(long code, const QString& errorText, const QString& statement) override;
};

class u_trans_orafunc_84 : public u_trans_orafunc {
public:
    u_trans_orafunc_84();
    QString ClassName() const override { return QStringLiteral("u_trans_orafunc_84"); }

protected:
    void dbError(long code, const QString& errorText, const QString& statement) override;
};
