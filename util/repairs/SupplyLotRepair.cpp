#include "util/repairs/SupplyLotRepair.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/repairs/StartupRepair.h"

#include "platform/object/Pointer.h"
#include "platform/sql/DynamicCursor.h"

#include <vector>

qint16 SupplyLotRepair::run() const
{
    const rt::PointerScope hourglass(rt::Pointer::HourGlass);
    QStringList keys;
    qint16 count = 0;

    sql::DynamicCursor cursor(sqlca);
    const bool opened
        = cursor.prepare(queryPieces.join(QString())) && cursor.describe() >= 0 && cursor.open();
    f_sqlerror(sqlca, openMessage, scriptName);
    if (!opened)
        return -1;

    // The rows as they were when the query opened, as a server cursor reads them: the row
    // statements change the tables the query reads, and a file database would show a cursor
    // still running some of those changes (a position with two orphan lots would be seen once).
    std::vector<QList<QVariant>> found;
    for (;;) {
        QList<QVariant> row = hosts;
        QList<QVariant*> into;
        for (QVariant& host : row)
            into.append(&host);
        cursor.fetch(into);
        const long fetched = sqlca.SQLCode.value_or(-1);
        f_sqlerror(sqlca, fetchMessage, scriptName);
        if (fetched != 0)
            break;
        found.push_back(std::move(row));
    }
    cursor.close();

    for (const QList<QVariant>& row : found) {
        const qint32 key = rowStatement(row);
        const bool failed = sqlca.SQLCode == -1L;
        f_sqlerror(sqlca, rowMessage, scriptName);
        if (!failed) {
            ++count;
            keys.append(QString::number(key));
        }
        if (maxFixed > 0 && count >= maxFixed)
            break;
    }

    if (count == 0)
        return 0;
    if (!startup_repair::commit(commitMessage, scriptName))
        return -1;

    QString message = prefix + QString::number(count) + countWord + keys.join(u',') + QStringLiteral(").");
    if (message.size() > kMaxLogMessage) {
        f_log(QStringLiteral("3"), QStringLiteral("Application data fix"), scriptName, QString(), QString(),
            message);
        message.truncate(kMaxLogMessage);
    }
    startup_repair::log(scriptName, QString(), message);
    return count;
}
