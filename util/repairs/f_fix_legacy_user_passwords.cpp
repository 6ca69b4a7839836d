/*
 * Gives every user that has no uservalidation row a password history, reading the users from the
 * dtb_user_fixes store and writing the new rows through the dtb_user_validation store. A count
 * query runs first, and the stores are created only when it finds at least one user. Each source
 * row becomes one active row and, when a previous value exists, one inactive row; these are saved
 * and committed before the target is reset for the next user. The saved total grows only after a
 * COMMIT succeeds, the first failure ends the loop, and both log entries are written after the
 * loop from the total and the failure flag.
 */
#include "util/repairs/f_fix_legacy_user_passwords.h"

#include "util/UtilDataStore.h"
#include "util/database/f_getsystemdate.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/repairs/StartupRepair.h"

#include "platform/grid/DataGrid.h"

namespace {

// Passed as the component of each log entry, next to the script name that
// startup_repair::scriptName() answers.
const QString kUserPasswordsScript = QStringLiteral("f_fix_legacy_user_passwords");

// Sets mspwupper and dash to null explicitly, and the tests check that both come back null;
// resetpw is always "N".
void addRow(UtilDataStore& target, qint64 userKey, const QString& form, const QDateTime& created,
    const QString& version, const QString& status)
{
    const int row = target.InsertRow(0);
    target.SetItem(row, u"userkey", rt::Value::fromLongLong(userKey));
    target.SetItem(row, u"mspw", rt::Value::fromString(form));
    target.SetItem(row, u"mspwupper", rt::Value::null(rt::ValueType::String));
    target.SetItem(row, u"dash", rt::Value::null(rt::ValueType::String));
    target.SetItem(row, u"creationdate", rt::Value::fromDateTime(created));
    target.SetItem(row, u"version", rt::Value::fromString(version));
    target.SetItem(row, u"resetpw", rt::Value::fromString(QStringLiteral("N")));
    target.SetItem(row, u"status", rt::Value::fromString(status));
}

// A null reads as 0, so a user with no PIN is given "0" as its current value.
qint64 whole(const UtilDataStore& store, int row, QStringView column)
{
    // Number columns hold 64-bit whole numbers exactly; the double of GetItemNumber would not.
    const rt::Value v = store.getItem(row, column);
    return v.isNull() ? 0 : v.intValue();
}

} // namespace

qint16 f_fix_legacy_user_passwords()
{
    const QString script = startup_repair::scriptName();
    qint16 saved = 0;
    bool failed = false;

    // A result below 1 means no user to repair or a failed count, and it is returned unchanged
    // before any store is created.
    const qint16 count
        = startup_repair::selectCount(QStringLiteral("SELECT count(*) FROM users u WHERE NOT EXISTS "
                                                     "(SELECT 1 FROM uservalidation v WHERE v.userkey = "
                                                     "u.userkey)"),
            QStringLiteral("Error selecting from user tables."), script);
    if (count < 1)
        return count;

    const QDateTime created = f_getsystemdate();
    auto source = createDataStore(QStringLiteral("dtb_user_fixes"), sqlca);
    source->Reset();
    const long total = source->Retrieve();
    auto target = createDataStore(QStringLiteral("dtb_user_validation"), sqlca);
    target->Reset();

    // Store rows are numbered from 1; a Retrieve result of 0 or less skips the loop.
    for (int row = 1; row <= int(total); ++row) {
        const qint64 userKey = whole(*source, row, u"userkey");
        const qint64 pin = whole(*source, row, u"userpin");
        const qint64 previousPin = whole(*source, row, u"previouspin");
        const QString password = source->GetItemString(row, u"mspw").value_or(QString());
        const QString previousPassword = source->GetItemString(row, u"previousmspw").value_or(QString());

        QString version, current, previous;
        // An empty password, whether null or an empty string, chooses the PIN branch; the previous
        // password is then ignored.
        if (!password.isEmpty()) {
            version = QStringLiteral("9.0");
            current = password;
            previous = previousPassword;
        } else {
            version = QStringLiteral("8.4");
            current = QString::number(pin);
            // A previous PIN of 0, which is also what a null reads as, adds no inactive row.
            if (previousPin != 0)
                previous = QString::number(previousPin);
        }
        addRow(*target, userKey, current, created, version, QStringLiteral("A"));
        // The number of rows in this user's save, 1 or 2, which is added to saved only after the
        // COMMIT succeeds.
        qint16 built = 1;
        if (!previous.isEmpty()) {
            addRow(*target, userKey, previous, created, version, QStringLiteral("I"));
            ++built;
        }

        if (target->Update() != 1) {
            // The rows this save sent before it stopped must not reach the database with the
            // log entries below, which commit.
            sqlca.rollback();
            failed = true;
            break;
        }
        if (!startup_repair::commit(
                QStringLiteral("Error committing after insert of UserValidation table."), script)) {
            failed = true;
            break;
        }
        saved = qint16(saved + built);
        // Empties the target so the next user's save starts from no rows.
        target->Reset();
    }
    source->Reset();
    target->Reset();

    // This entry comes before the error entry, the order the tests expect when one user was
    // committed and a later one failed.
    if (saved > 0)
        startup_repair::log(script, kUserPasswordsScript,
            QStringLiteral(
                "Fixed %1 user password history records. An older version of Trelm was used to add user "
                "accounts.")
                .arg(saved));
    if (failed)
        startup_repair::log(script, kUserPasswordsScript,
            QStringLiteral("Error adding UserValidation records. An older version of Trelm was used to add "
                           "user accounts."));
    // For example, users with 2, 1, 2, 1 and 1 rows give 7.
    return saved;
}
