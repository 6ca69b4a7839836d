#pragma once
// The database events a grid raises while it retrieves and saves. The engine knows no windows:
// whoever hosts the grid (the grid control, a data store) listens here and turns the calls into
// its events by name. Every function answers the event's result; the defaults are the result of
// an event that no script answers (0).
//
// Result codes the engine honours:
//   retrievestart  1 = do not retrieve (Retrieve answers -1, the rows stay as they are)
//   updatestart    1 = do not update (Update answers -1, nothing is written)
//   dberror        0 = the host shows the engine's message box, 1 = it shows none
// retrieveend and updateend are told the counts; their results are not used.

#include "platform/grid/DataGrid.h"
#include "platform/sql/DbError.h"

#include <QString>

namespace grid {

// dberror's code for a DELETE or UPDATE that found no row as it was read: another workstation
// changed, removed or replaced the row since (the text: "Row changed between retrieve and
// update"). The engine's own finding, not a failure of the database (the condition RowChanged):
// its kind is Other.
constexpr qint32 kRowChanged = qint32(sql::code::kRowChanged);

class DataGridEvents {
public:
    virtual ~DataGridEvents() = default;
    virtual qint32 retrieveStart() { return 0; }
    virtual qint32 retrieveEnd(qint32 rows)
    {
        (void)rows;
        return 0;
    }
    virtual qint32 updateStart() { return 0; }
    virtual qint32 updateEnd(qint32 inserted, qint32 updated, qint32 deleted)
    {
        (void)inserted;
        (void)updated;
        (void)deleted;
        return 0;
    }
    // error: the failure as the database layer reported it, whole (its number, its kind, which is
    // what a host reads to tell the user, the database's words and what they name: DbError.h);
    // statement: the text with placeholders, never values; row: the failing row's number in
    // `buffer` (0 when no row is concerned, as for a Retrieve).
    virtual qint32 dbError(const sql::DbError& error, const QString& statement, Buffer buffer, int row)
    {
        (void)error;
        (void)statement;
        (void)buffer;
        (void)row;
        return 0;
    }
};

} // namespace grid
