#include "util/f_getsystemdate.h"

#include "util/globals.h"

QDateTime f_getsystemdate()
{
    QVariant now(QMetaType::fromType<QDateTime>()); // read as the wall clock the server gives
    sqlca.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now });
    if (sqlca.SQLCode == 0L) {
        const QDateTime server = now.toDateTime();
        if (server.isValid())
            return server;
    }
    return QDateTime::currentDateTime();
}
