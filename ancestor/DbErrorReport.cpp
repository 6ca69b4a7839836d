/*
 * Composes the database-error message for a failed grid statement, rolls back the grid's
 * transaction and, for codes other than 0, 1 and 100, fills and signals the run time's error
 * object. A Busy failure during a retrieve is signalled inside a logging scope and then explained
 * in an information box. failureOfDbError decides which failure value the report receives.
 */
#include "ancestor/DbErrorReport_p.h"

#include "util/errors/ErrorReport.h"
#include "util/errors/SignalledErrorLog.h"
#include "util/globals.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/Transaction.h"

namespace {

QString verbOf(const grid::DataGrid& grid, grid::Buffer buffer, qint32 row)
{
    switch (buffer) {
    case grid::Buffer::Delete:
        return QStringLiteral("deleting");
    case grid::Buffer::Primary: {
        // Only column 0's status is read: New or NewModified means inserting, any other status
        // means updating.
        const grid::Status status = grid.GetItemStatus(row, 0, grid::Buffer::Primary);
        return status == grid::Status::New || status == grid::Status::NewModified
            ? QStringLiteral("inserting")
            : QStringLiteral("updating");
    }
    case grid::Buffer::Filter:
        break;
    }
    // The Filter buffer falls out of the switch to an empty verb.
    return QString();
}

// A retrieve concerns no row: the engine reports row 0 of the Primary buffer, which the row's
// status would call an update.
QString headline(const grid::DataGrid& grid, grid::Buffer buffer, qint32 row)
{
    if (grid.isRetrieving())
        return QStringLiteral("Error while retrieving rows.");
    // For example, the Delete buffer and row 5 give "Error while deleting row 5.".
    return QStringLiteral("Error while ") + verbOf(grid, buffer, row) + QStringLiteral(" row ")
        + QString::number(row) + u'.';
}

// What is held, that nothing is wrong here, what is kept and what to do.
void tellHeldRows(const DbErrorSource& source)
{
    // A blank description falls back to "the rows"; since the text is then never empty, indexing
    // its first letter to capitalise it is within range.
    QString rows = source.rows.trimmed().isEmpty() ? QStringLiteral("the rows") : source.rows.trimmed();
    rows[0] = rows[0].toUpper();
    const QString text = rows
        + QStringLiteral(" could not be read: another workstation holds them for a change of its own, "
                         "longer than this workstation waits. Nothing is wrong with this workstation")
        + (source.shown ? QStringLiteral(", and the rows shown are kept.") : QStringLiteral("."))
        + QStringLiteral("\r\n\r\nTry again in a moment.");
    // g_messagebox_open is raised for as long as the modal box is up.
    g_messagebox_open = true;
    rt::MessageBox(source.title, text, rt::Icon::Information, rt::Buttons::OK);
    g_messagebox_open = false;
}

} // namespace

sql::DbError failureOfDbError(
    const std::optional<sql::DbError>& carried, qint32 sqldbcode, const QString& sqlerrtext)
{
    // The carried failure is used whole only when both its code and its text match what the event
    // now reports.
    if (carried && carried->code == sqldbcode && carried->text == sqlerrtext)
        return *carried;
    // Raised with words of its own (a descendant's): the kind of what the engine met still holds,
    // what the database named may not.
    sql::DbError raised;
    // Without a carried failure the kind is None.
    raised.kind = carried ? carried->kind : rt::DbErrorKind::None;
    raised.code = sqldbcode;
    raised.text = sqlerrtext;
    return raised;
}

QString reportDbError(grid::DataGrid& grid, const sql::DbError& failure, grid::Buffer buffer, qint32 row,
    const DbErrorSource& source)
{
    const long code = failure.code;
    const rt::DbErrorKind kind = failure.kind;
    const QString message = headline(grid, buffer, row) + QStringLiteral("\r\n")
        + ErrorReport::kDatabaseMessageIs + QStringLiteral("\r\n") + failure.text;
    // The rollback happens whatever the code, even for codes that are not signalled.
    if (sql::Transaction* transaction = grid.transObject())
        transaction->rollback();
    // Codes 0, 1 and 100 are not signalled, but the message is still built and returned.
    if (code != 0 && code != 1 && code != 100) {
        rt::ErrorObject& error = rt::error();
        error.Number = qint32(code);
        error.Text = message;
        error.WindowMenu = source.title;
        error.Object = source.object;
        error.ObjectEvent = QStringLiteral("DBError");
        error.Line = 0;
        error.DbKind = kind;
        // Only this case takes the quiet path; the guard lives in its own block, so it ends before
        // tellHeldRows shows its box.
        if (kind == rt::DbErrorKind::Busy && grid.isRetrieving()) {
            {
                const SignalledErrorsLogged logged;
                rt::SignalError();
            }
            tellHeldRows(source);
        } else {
            rt::SignalError();
        }
    }
    return message;
}
