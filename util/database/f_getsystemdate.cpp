#include "util/database/f_getsystemdate.h"

#include "util/globals.h"

#include <cstdlib>
#include <limits>

namespace {

// The workstation's wall clock to the second, as the embedded database's SYSDATE gives it.
// Turning the clock into local time reads the zone setting afresh (a look at the zone file on
// every call), which is a good part of what a log entry costs. Within one second and one TZ
// setting the answer stays the same (a zone file replaced meanwhile shows from the next second),
// so a burst of entries converts once per second.
QDateTime workstationSeconds()
{
    struct Last {
        qint64 seconds = std::numeric_limits<qint64>::min();
        QByteArray zone;
        QDateTime local;
    };
    thread_local Last last;
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const char* zone = std::getenv("TZ");
    const bool sameZone = zone ? !last.zone.isNull() && last.zone == zone : last.zone.isNull();
    if (seconds != last.seconds || !sameZone) {
        last.local = QDateTime::fromSecsSinceEpoch(seconds);
        last.seconds = seconds;
        last.zone = zone ? QByteArray(zone) : QByteArray();
    }
    return last.local;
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
