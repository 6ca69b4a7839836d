/*
 * Adds the inventory example's data inside one transaction opened with autocommit off. A count of
 * rows for application key 3 decides whether the built-in SQL script runs. The script and the
 * commit either both succeed or are rolled back together.
 */
#include "examples/inventory/InventoryData.h"

#include "platform/sql/DbCondition.h"
#include "platform/sql/Transaction.h"

#include <QFile>

bool addInventoryData(const InventoryDatabase& database, QString& error)
{
    sql::Transaction t;
    t.setConnection(database);
    t.AutoCommit = false;
    if (!t.connect()) {
        error = t.SQLErrText;
        return false;
    }
    QVariant present;
    if (!t.selectInto(
            QStringLiteral("SELECT count(*) FROM application WHERE applicationkey = 3"), {}, { &present })) {
        // A database without the tables gets nothing: the frame's start-up tells its user so, and
        // how to load them.
        if (t.SQLDBCode == sql::code::kNoTable)
            return true;
        error = t.SQLErrText;
        return false;
    }
    // Zero rows for key 3 means the data was never added; any other count leaves the database
    // untouched.
    if (present.toInt() == 0) {
        QFile script(QStringLiteral(":/examples/inventory/inventory_data.sql"));
        if (!script.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("the example's data is missing from the program");
            return false;
        }
        if (!t.runScript(QString::fromUtf8(script.readAll())) || !t.commit()) {
            error = t.SQLErrText;
            t.rollback();
            return false;
        }
    }
    t.disconnect();
    return true;
}
