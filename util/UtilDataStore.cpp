#include "util/UtilDataStore.h"

#include "platform/grid/DataGrid.h"

std::unique_ptr<UtilDataStore> createDataStore(const QString& dataObject, sql::Transaction& transaction)
{
    auto store = std::make_unique<UtilDataStore>();
    store->setDataObject(dataObject);
    store->SetTransObject(&transaction);
    return store;
}
