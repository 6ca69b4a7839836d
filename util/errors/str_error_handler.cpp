#include "util/errors/str_error_handler.h"

str_sql_status str_sql_status::of(const sql::Transaction& transaction)
{
    return { transaction.SQLCode, transaction.SQLDBCode, transaction.SQLNRows, transaction.SQLErrText,
        transaction.SQLReturnData };
}

std::optional<str_sql_status> str_error_handler::statementStatus() const
{
    if (trans_status)
        return trans_status;
    if (trans)
        return str_sql_status::of(*trans);
    return std::nullopt;
}

str_error_handler_parm::str_error_handler_parm(const str_error_handler& value, QObject* parent)
    : QObject(parent)
    , record(value)
{
}
