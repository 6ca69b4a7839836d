/*
 * Resets one user's password within one transaction. f_get_password_defaults supplies the stored
 * default, and the history DataStore retires its first row and gains a new active reset row. The
 * USERS version-8 columns may follow. One commit or rollback at the end decides the fate of
 * everything written.
 */
#include "util/password/f_reset_user_password.h"

#include "util/UtilDataStore.h"
#include "util/database/f_getsystemdate.h"
#include "util/errors/RollbackAndReport.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/password/f_get_password_defaults.h"

#include "platform/core/TextFunctions.h"
#include "platform/grid/DataGrid.h"
#include "platform/pwlib/StoredForm.h"

namespace {

const QString kResetScript = QStringLiteral("f_reset_user_password");

// Zero and negative numbers become a typed null, so a previous number of 0 is stored as null.
QVariant nullable(qint64 value)
{
    return value > 0 ? QVariant::fromValue(value) : QVariant(QMetaType::fromType<qint64>());
}

// The version-8 numbers of the USERS row follow the new default. Failures are reported and
// change nothing of the answer.
void followV8Columns(qint32 userKey, const QString& storedDefault)
{
    // A default whose version-8 number cannot be parsed counts as 0.
    const qint64 current = pwlib::parseV8Value(storedDefault).value_or(0);
    QVariant oldCurrent(QMetaType::fromType<qint64>()), oldPrevious(QMetaType::fromType<qint64>());
    sqlca.selectInto(QStringLiteral("SELECT v8pw, v8previouspw FROM users WHERE userkey = ?"), { userKey },
        { &oldCurrent, &oldPrevious });
    f_sqlerror(sqlca, QStringLiteral("Error selecting from USERS table."), kResetScript);
    // Null columns count as 0, so the comparison below treats them as unset.
    const qint64 before = oldCurrent.isNull() ? 0 : oldCurrent.toLongLong();
    const qint64 beforePrevious = oldPrevious.isNull() ? 0 : oldPrevious.toLongLong();
    // Example: an old current of 5 with a new 9 gives previous 5. An old current of 9, equal to
    // the new 9, keeps the old previous; so does an old current of 0.
    const qint64 previous = before > 0 && before != current ? before : beforePrevious;
    if (!sqlca.execute(QStringLiteral("UPDATE users SET v8pw = ?, v8previouspw = ? WHERE userkey = ?"),
            { QVariant::fromValue(current), nullable(previous), userKey }))
        f_sqlerror(sqlca, QStringLiteral("Error updating USERS table."), kResetScript);
}

} // namespace

int f_reset_user_password(qint32 userKey, bool skipFacility, bool keepV8Columns)
{
    QString stored, upper, facilityVersion, version;
    bool facilityUsed = false;
    // This check comes first, so a default that cannot be encoded leaves the database untouched.
    if (f_get_password_defaults(stored, upper, facilityUsed, facilityVersion, version, skipFacility) != 1) {
        f_log(QStringLiteral("1"), QStringLiteral("Password reset"), kResetScript, QString(), QString(),
            QStringLiteral(
                "The default password could not be encoded; the password of user %1 was not reset.")
                .arg(userKey));
        return -1;
    }

    auto history = createDataStore(QStringLiteral("dtb_reset_user_password"), sqlca);
    const long rows = retrieveReported(*history, { rt::Value::fromLong(userKey) },
        QStringLiteral("Error selecting from UserValidation table."), kResetScript);
    // Without the history no active row would be retired: the user would hold two.
    if (rows < 0)
        return -1;
    if (rows >= 1) {
        const QString activeForm = history->GetItemString(1, u"mspw").value_or(QString());
        const QString reset = history->GetItemString(1, u"resetpw").value_or(QStringLiteral("N"));
        // A user who already holds this default as a reset password is left alone, with nothing
        // written.
        if (activeForm == stored && reset == u"Y")
            return 0;
        // Only row 1 is retired; any other rows keep their status.
        history->SetItem(1, u"status", rt::Value::fromString(QStringLiteral("I")));
    }

    const QDateTime now = f_getsystemdate();
    // Every column below is set on the row number this call returns.
    const int row = history->InsertRow(0);
    history->SetItem(row, u"userkey", rt::Value::fromLong(userKey));
    history->SetItem(row, u"mspw", rt::Value::fromStringOrNull(stored));
    history->SetItem(row, u"dash", rt::Value::null(rt::ValueType::String));
    history->SetItem(row, u"mspwupper", rt::Value::fromStringOrNull(upper));
    history->SetItem(row, u"creationdate", rt::Value::fromDateTime(now));
    history->SetItem(row, u"version", rt::Value::fromString(version));
    history->SetItem(row, u"resetpw", rt::Value::fromString(QStringLiteral("Y")));
    history->SetItem(row, u"status", rt::Value::fromString(QStringLiteral("A")));

    // One Update saves both the status change and the new row, and answers -1 on failure.
    int result = history->Update();
    // A save that stopped part way leaves its earlier statements pending: they go before any
    // report below can commit them.
    if (result == -1)
        sqlca.rollback();

    // This runs even after a failed save. In that case its changes are undone by the rollback
    // below; otherwise they commit together with the history.
    if (rt::Left(g_app_version, 1) == u"8" && version == u"8.4" && !keepV8Columns)
        followV8Columns(userKey, stored);

    if (result != -1) {
        // A failed commit turns the answer into -1, so the rollback below runs as well.
        if (!sqlca.commit()) {
            result = -1;
            rollbackAndReport(
                sqlca, QStringLiteral("COMMIT Error after updating user tables."), kResetScript);
        }
    }
    // Every failure that reaches this point ends with a rollback and a report.
    if (result == -1) {
        sqlca.rollback();
        f_sqlerror(sqlca, QStringLiteral("ROLLBACK Error."), kResetScript);
    }
    return result;
}
