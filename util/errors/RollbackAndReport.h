#pragma once
// rollbackAndReport: the failure of a statement that belongs to a unit of work that must not be
// half-saved. The transaction is rolled back first and the failure reported afterwards through
// f_sqlerror with the failed statement's own code and text: the report writes and commits an
// error-log row on the same transaction, so reporting first would commit the unit's earlier
// statements with it. A ROLLBACK that fails is reported after the statement, as "ROLLBACK
// Error.", with its own code and text.

#include "platform/sql/Transaction.h"

#include <QString>

void rollbackAndReport(sql::Transaction& transaction, const QString& message, const QString& script);
