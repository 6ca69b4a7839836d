/*
 * Builds a snapshot of a transaction's status, and reads from a record which status to show and
 * which kind of database failure it carries.
 */
#include "util/errors/str_error_handler.h"

str_sql_status str_sql_status::of(const sql::Transaction& transaction)
{
    return { transaction.SQLCode, transaction.SQLDBCode, transaction.SQLNRows, transaction.SQLErrText,
        transaction.SQLReturnData, transaction.SQLErrKind };
}

std::optional<str_sql_status> str_error_handler::statementStatus() const
{
    // The snapshot taken at routing wins over trans, whose status the connection check may since
    // have replaced.
    if (trans_status)
        return trans_status;
    if (trans)
        return str_sql_status::of(*trans);
    return std::nullopt;
}

rt::DbErrorKind str_error_handler::databaseKind(const rt::ErrorObject& error) const
{
    const QString kind = error_kind.value_or(QString());
    // With neither snapshot nor transaction, the default status gives DbErrorKind::None.
    if (kind == u"sql")
        return statementStatus().value_or(str_sql_status {}).sqlerrkind;
    if (kind == u"system")
        return error.DbKind;
    return rt::DbErrorKind::None;
}

str_error_handler_parm::str_error_handler_parm(const str_error_handler& value, QObject* parent)
    : QObject(parent)
    , record(value)
{
}
