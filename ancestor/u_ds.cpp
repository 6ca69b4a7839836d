/*
 * Turns the engine's database events into the store's dberror and updatestart handlers. dbError
 * keeps the engine's whole failure in m_dbError only while dberror runs. dberror builds the report
 * from that failure, copies the code, text and statement into the three error fields, and logs
 * them. updatestart clears those fields before each save, so they hold only the latest save's
 * failure.
 */
#include "ancestor/u_ds.h"

#include "ancestor/DbErrorReport_p.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/ObjectIdentity.h"
#include "util/log/HeldDatabaseLog.h"
#include "util/log/f_log.h"

#include <QScopedValueRollback>

u_ds::u_ds(QObject* parent)
    : QObject(parent)
{
    setEvents(this);
}

u_ds::~u_ds()
{
    setEvents(nullptr);
}

qint32 u_ds::dberror(
    qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, grid::Buffer buffer, qint32 row)
{
    const sql::DbError failure = failureOfDbError(m_dbError, sqldbcode, sqlerrtext);
    const QString message = reportDbError(*this, failure, buffer, row,
        { is_title, QStringLiteral("u_ds"),
            is_title.isEmpty() ? QString() : QStringLiteral("the rows of ") + is_title, false });
    il_db_error_code = sqldbcode;
    is_db_error_text = sqlerrtext;
    is_db_error_sql = sqlsyntax;
    const HeldDatabaseLog held(failure.kind);
    f_log(QStringLiteral("1"), QString(), rt::ClassName(this), QStringLiteral("dberror"), QString(),
        QString::number(il_db_error_code) + QStringLiteral("; ") + message);
    // It answers 1 for every code, so the engine never shows its own box.
    return 1;
}

qint32 u_ds::updatestart()
{
    il_db_error_code = 0;
    is_db_error_text.clear();
    is_db_error_sql.clear();
    return 0;
}

qint16 u_ds::uf_set_texts(const rt::Nullable<QString>& title, const rt::Nullable<QString>& second)
{
    is_title = rt::Trim(title.value_or(QString()));
    is_second_text = rt::Trim(second.value_or(QString()));
    return 1;
}

GridEventInt u_ds::updateStart()
{
    return updatestart();
}

GridEventInt u_ds::dbError(const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row)
{
    // When this call returns, the rollback puts m_dbError back to its earlier value, so
    // failureOfDbError sees this failure only during this dberror call.
    const QScopedValueRollback reported(m_dbError, std::optional<sql::DbError>(error));
    // The engine may hand over its transaction's own fields, which the rollback clears: the event
    // keeps copies.
    return dberror(qint32(error.code), QString(error.text), QString(statement), buffer, row);
}
