#pragma once
// The data store that util's services create for their own reads and saves (the rights stores,
// the password history, the legacy-user repair). One place decides its class, so that the
// services move to the framework's data store ancestor by changing createDataStore alone; until
// then it is the grid engine's own store, which reports nothing on a database error (callers
// act on the answers of Retrieve and Update).

#include "platform/core/Value.h"

#include <QString>

#include <memory>
#include <vector>

namespace grid {
class DataGrid;
}
namespace sql {
class Transaction;
}

using UtilDataStore = grid::DataGrid;

// A new, empty data store with the data object set and the transaction given (SetTransObject).
// An unknown data object leaves it without one: Retrieve and Update then answer -1.
std::unique_ptr<UtilDataStore> createDataStore(const QString& dataObject, sql::Transaction& transaction);

// Retrieve for a read that something is decided on: a read that fails is reported through
// f_sqlerror on the store's transaction with `message` and `script`, under the database's own
// code and text (or the engine's, when the rows came back but could not be taken, or the read
// never reached the database). Answers Retrieve's answer.
[[nodiscard]] qint32 retrieveReported(UtilDataStore& store, const std::vector<rt::Value>& arguments,
    const QString& message, const QString& script);
