/*
 * Two department repairs. First, each department with no facilitydept row is linked to the default
 * facility, one at a time, and that work is committed and logged on its own. Then departments with
 * a null allowaddpatient are set to 'Y' and committed separately. Only the second repair's count
 * is answered.
 */
#include "util/repairs/f_fix_legacy_departments.h"

#include "util/appcfg/f_get_default_facility.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/repairs/StartupRepair.h"

namespace {

const QString kDepartmentsScript = QStringLiteral("f_fix_legacy_departments");
const QString kUnlinked = QStringLiteral("SELECT count(*) FROM department d WHERE NOT EXISTS (SELECT 1 FROM "
                                         "facilitydept f WHERE f.departmentkey = "
                                         "d.departmentkey)");

qint16 countUnlinked(const QString& script, qint16 previous = 0)
{
    return startup_repair::selectCount(
        kUnlinked, QStringLiteral("Error selecting from FacilityDept table."), script, previous);
}

void linkDepartments(const QString& script)
{
    qint32 facilityKey = 0;
    qint16 linked = 0;
    // Each pass links the smallest unlinked department key, then recounts. The loop ends when the
    // count reaches 0, when no department or facility key is found, or when an insert fails.
    qint16 count = countUnlinked(script);
    while (count > 0) {
        // Seeded with 0, so a select that yields no key ends the loop at the key check below.
        QVariant department = QVariant::fromValue<qint32>(0);
        sqlca.selectInto(
            QStringLiteral("SELECT min(d.departmentkey) FROM department d WHERE NOT EXISTS (SELECT 1 "
                           "FROM facilitydept f WHERE f.departmentkey = d.departmentkey)"),
            {}, { &department });
        f_sqlerror(sqlca, QStringLiteral("Error selecting from FacilityDept table."), script);
        // The default facility is looked up only until a positive key has been found, then reused
        // for every later pass.
        if (facilityKey <= 0) {
            rt::Nullable<QString> facilityName;
            f_get_default_facility(facilityKey, facilityName, script);
        }
        const qint32 departmentKey = department.isNull() ? 0 : department.toInt();
        if (departmentKey <= 0 || facilityKey <= 0)
            break;
        const bool failed = !sqlca.execute(
            QStringLiteral("INSERT INTO facilitydept (facilitykey, departmentkey) VALUES (?, ?)"),
            { facilityKey, departmentKey });
        f_sqlerror(sqlca, QStringLiteral("Error inserting into FacilityDept table."), script);
        if (failed)
            break;
        ++linked;
        // The recount passes the current count as `previous`, so a failed recount keeps the loop
        // going with the old value.
        count = countUnlinked(script, count);
    }
    // Inserts are committed only when at least one succeeded, and the entry is logged only after
    // the COMMIT succeeds.
    if (linked > 0
        && startup_repair::commit(
            QStringLiteral("Error committing after update of FacilityDept table."), script))
        startup_repair::log(script, kDepartmentsScript,
            QStringLiteral(
                "Fixed %1 FacilityDept records. An older version of Trelm was used to add departments.")
                .arg(linked));
}

} // namespace

qint16 f_fix_legacy_departments()
{
    const QString script = startup_repair::scriptName();
    linkDepartments(script);

    qint16 count = startup_repair::selectCount(
        QStringLiteral("SELECT count(*) FROM department WHERE allowaddpatient IS NULL"),
        QStringLiteral("Error selecting from Department table."), script);
    if (count > 0) {
        if (!sqlca.execute(
                QStringLiteral("UPDATE department SET allowaddpatient = 'Y' WHERE allowaddpatient IS NULL")))
            count = 0;
        f_sqlerror(sqlca, QStringLiteral("Error updating Department table."), script);
        // The COMMIT runs even after a failed update, and a failed COMMIT also zeroes the count,
        // which suppresses the entry.
        if (!startup_repair::commit(
                QStringLiteral("Error committing after update of Department table."), script))
            count = 0;
        if (count > 0)
            startup_repair::log(script, kDepartmentsScript,
                QStringLiteral(
                    "Fixed %1 Department records for Allow Add Patient. An older version of Trelm was used "
                    "to add departments.")
                    .arg(count));
    }
    // The links made by linkDepartments are not part of this count.
    return count;
}
