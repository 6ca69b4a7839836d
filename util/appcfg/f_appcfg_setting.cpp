/*
 * Reads one setting with up to three selects on sqlca. It counts the application's APPCFG row for
 * the key, reads that row's value when the count is at least 1, and reads the PRODUCTCFG default
 * when there is no row or the value is empty.
 */
#include "util/appcfg/f_appcfg_setting.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

QString f_appcfg_setting(qint32 productcfgkey)
{
    const QString script = QStringLiteral("f_appcfg_setting()");
    QVariant count = 0;
    sqlca.selectInto(
        QStringLiteral("SELECT count(*) FROM appcfg WHERE applicationkey = ? AND productcfgkey = ?"),
        { g_application_key, productcfgkey }, { &count });
    // count starts at 0, so a count read that writes nothing counts as no row.
    bool useDefault = count.isNull() || count.toLongLong() < 1;
    QVariant value = QString();
    if (!useDefault) {
        sqlca.selectInto(
            QStringLiteral("SELECT cfgvalue FROM appcfg WHERE applicationkey = ? AND productcfgkey = ?"),
            { g_application_key, productcfgkey }, { &value });
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from APPCFG table."), script);
        if (value.isNull())
            value = QString();
        // A null value has already become "", so null and empty both fall through to the default.
        // Example: a stored '' for key 51 with default 'Y' gives "Y".
        useDefault = value.toString().isEmpty();
    }
    if (useDefault) {
        sqlca.selectInto(QStringLiteral("SELECT defaultcfgvalue FROM productcfg WHERE productcfgkey = ?"),
            { productcfgkey }, { &value });
        f_sqlerror(sqlca, QStringLiteral("Error Selecting from PRODUCTCFG table."), script);
        if (value.isNull())
            value = QString();
    }
    return value.toString();
}
