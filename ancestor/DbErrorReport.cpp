#include "ancestor/DbErrorReport_p.h"

#include "util/errors/ErrorReport.h"

#include "platform/core/ErrorObject.h"
#include "platform/sql/Transaction.h"

namespace {

QString verbOf(const grid::DataGrid& grid, grid::Buffer buffer, qint32 row)
{
    switch (buffer) {
    case grid::Buffer::Delete:
        return QStringLiteral("deleting");
    case grid::Buffer::Primary: {
        const grid::Status status = grid.GetItemStatus(row, 0, grid::Buffer::Primary);
        return status == grid::Status::New || status == grid::Status::NewModified
            ? QStringLiteral("inserting")
            : QStringLiteral("updating");
    }
    case grid::Buffer::Filter:
        break;
    }
    return QString();
}

// A retrieve concerns no row: the engine reports row 0 of the Primary buffer, which the row's
// status would call an update.
QString headline(const grid::DataGrid& grid, grid::Buffer buffer, qint32 row)
{
    if (grid.isRetrieving())
        return QStringLiteral("Error while retrieving rows.");
    return QStringLiteral("Error while ") + verbOf(grid, buffer, row) + QStringLiteral(" row ")
        + QString::number(row) + u'.';
}

} // namespace

QString reportDbError(grid::DataGrid& grid, qint32 code, rt::DbErrorKind kind, const QString& text,
    grid::Buffer buffer, qint32 row, const QString& title, const QString& object)
{
    const QString message = headline(grid, buffer, row) + QStringLiteral("\r\n")
        + ErrorReport::kDatabaseMessageIs + QStringLiteral("\r\n") + text;
    if (sql::Transaction* transaction = grid.transObject())
        transaction->rollback();
    if (code != 0 && code != 1 && code != 100) {
        rt::ErrorObject& error = rt::error();
        error.Number = code;
        error.Text = message;
        error.WindowMenu = title;
        error.Object = object;
        error.ObjectEvent = QStringLiteral("DBError");
        error.Line = 0;
        error.DbKind = kind;
        rt::SignalError();
    }
    return message;
}
