/*
 * Snapshots the transaction's four error fields before and after the rollback, so that each of the
 * two f_sqlerror calls sees the status it reports.
 */
#include "util/errors/RollbackAndReport.h"

#include "util/errors/f_sqlerror.h"

namespace {

struct Status {
    std::optional<long> code;
    long dbCode = 0;
    rt::DbErrorKind kind = rt::DbErrorKind::None;
    QString text;

    explicit Status(const sql::Transaction& t)
        : code(t.SQLCode)
        , dbCode(t.SQLDBCode)
        , kind(t.SQLErrKind)
        , text(t.SQLErrText)
    {
    }
    void restore(sql::Transaction& t) const
    {
        t.SQLCode = code;
        t.SQLDBCode = dbCode;
        t.SQLErrKind = kind;
        t.SQLErrText = text;
    }
};

} // namespace

void rollbackAndReport(sql::Transaction& transaction, const QString& message, const QString& script)
{
    const Status failed(transaction);
    const bool rolledBack = transaction.rollback();
    const Status rollback(transaction);
    // The failed statement's status is put back so that f_sqlerror reports it and not the status
    // the rollback may have left.
    failed.restore(transaction);
    f_sqlerror(transaction, message, script);
    if (!rolledBack) {
        rollback.restore(transaction);
        f_sqlerror(transaction, QStringLiteral("ROLLBACK Error."), script);
    }
}
