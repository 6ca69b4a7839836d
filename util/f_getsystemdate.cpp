#include "util/f_getsystemdate.h"

#include "util/globals.h"

namespace {

// The workstation's wall clock to the second, as the embedded database's SYSDATE gives it.
QDateTime workstationSeconds()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

} // namespace

QDateTime f_getsystemdate()
{
    if (sqlca.isConnected() && !sqlca.isPostgres())
        return workstationSeconds();
    QVariant now(QMetaType::fromType<QDateTime>()); // read as the wall clock the server gives
    sqlca.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now });
    if (sqlca.SQLCode == 0L) {
        const QDateTime server = now.toDateTime();
        if (server.isValid())
            return server;
    }
    return QDateTime::currentDateTime();
}
