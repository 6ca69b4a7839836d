/*
 * Runs three selects per call: the facility count, then the key of the single row or of the
 * default row, then the name of that key. Each output starts as the caller's value, so a select
 * that writes nothing leaves the value as passed in.
 */
#include "util/appcfg/f_get_default_facility.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

int f_get_default_facility(qint32& facilityKey, rt::Nullable<QString>& facilityName, const QString& script)
{
    const QString message = QStringLiteral("Error Selecting from MultiFacility table.");

    // Starts as a null qint32. If the count cannot be read it stays null, and the default-row
    // select is used.
    QVariant facilities(QMetaType::fromType<qint32>());
    sqlca.selectInto(QStringLiteral("SELECT count(*) FROM multifacility"), {}, { &facilities });
    f_sqlerror(sqlca, message, script);

    QVariant key = QVariant::fromValue(facilityKey);
    if (!facilities.isNull() && facilities.toInt() == 1)
        sqlca.selectInto(QStringLiteral("SELECT facilitykey FROM multifacility"), {}, { &key });
    else
        sqlca.selectInto(QStringLiteral("SELECT facilitykey FROM multifacility WHERE defaultfacility = 'Y'"),
            {}, { &key });
    f_sqlerror(sqlca, message, script);
    if (!key.isNull())
        facilityKey = key.toInt();

    // A null name from the caller goes in as a null string, so it stays null when the name select
    // finds nothing.
    QVariant name = facilityName ? QVariant(*facilityName) : QVariant(QMetaType::fromType<QString>());
    sqlca.selectInto(QStringLiteral("SELECT facilityname FROM multifacility WHERE facilitykey = ?"),
        { facilityKey }, { &name });
    f_sqlerror(sqlca, message, script);
    facilityName = name.isNull() ? rt::Nullable<QString>() : rt::Nullable<QString>(name.toString());
    return 1;
}
