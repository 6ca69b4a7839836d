#include "util/UtilDataStore.h"

#include "util/errors/f_sqlerror.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridEvents.h"
#include "platform/sql/Transaction.h"

#include <optional>

namespace {

// The failure the engine tells of while one read runs.
struct ReadFailure : grid::DataGridEvents {
    std::optional<sql::DbError> told;

    qint32 dbError(const sql::DbError& error, const QString&, grid::Buffer, int) override
    {
        told = error;
        return 0;
    }
};

} // namespace

std::unique_ptr<UtilDataStore> createDataStore(const QString& dataObject, sql::Transaction& transaction)
{
    auto store = std::make_unique<UtilDataStore>();
    store->setDataObject(dataObject);
    store->SetTransObject(&transaction);
    return store;
}

qint32 retrieveReported(UtilDataStore& store, const std::vector<rt::Value>& arguments, const QString& message,
    const QString& script)
{
    ReadFailure failure;
    grid::DataGridEvents* const events = store.events();
    store.setEvents(&failure);
    const qint32 rows = store.Retrieve(arguments);
    store.setEvents(events);
    sql::Transaction* const transaction = store.transObject();
    if (rows >= 0 || !transaction)
        return rows;
    // The transaction's status may still be that of a statement that went through (the rows
    // were read but not taken): the report carries the failure of this read.
    sql::DbError refused;
    refused.kind = rt::DbErrorKind::Other;
    refused.text = QStringLiteral("The read was refused before it reached the database.");
    transaction->setLastError(failure.told.value_or(refused));
    f_sqlerror(*transaction, message, script);
    return rows;
}
