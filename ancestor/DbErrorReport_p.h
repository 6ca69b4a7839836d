#pragma once
// The database-error report that the grid control ancestor (u_dw) and the data store ancestor
// (u_ds) share. A statement of a retrieve or save failed; the report:
//  1. composes the message: "Error while " + verb + " row " + the row + "." CR LF
//     "Database error message is:" CR LF + the database's text. The verb is "deleting" for a row
//     of the Delete buffer, "inserting" for a new row of the Primary buffer (New or NewModified),
//     "updating" for any other Primary row, and "" for the Filter buffer. A retrieve, which
//     concerns no row, is headed "Error while retrieving rows." instead of the first line;
//  2. rolls back the transaction the grid is bound to (none bound: nothing to roll back);
//  3. unless the code is 0, 1 or 100, fills the run time's error object (Number: the whole code;
//     Text: the message; WindowMenu: the title; Object: the ancestor's name; ObjectEvent
//     "DBError"; Line 0; DbKind: the failure's kind) and signals it to the application.
// The failure comes as one value (platform/sql/DbError.h), as the grid's event hands it on; the
// original's dberror event keeps its own arguments (code, text, statement, buffer, row), and the
// value travels beside them (failureOfDbError).
// A read that another workstation's work kept waiting past the lock wait (the kind Busy while the
// grid retrieves) is none of the system's faults: its error object goes to the application log
// only (SignalledErrorLog.h), not to the application's system-error event and its error window,
// and the user is told in a message box what is held, that nothing is wrong with the workstation,
// that the rows already read are kept (Retrieve keeps them when its statement cannot start), and
// to try again in a moment.
// It answers the message; what follows (focus and scrolling, the store's error fields and log
// line) is the ancestor's.

#include "platform/grid/DataGrid.h"
#include "platform/sql/DbError.h"

#include <QString>

#include <optional>

// Who reports: the grid's title (the error object's WindowMenu, the box's title), the ancestor's
// name, what its rows are as a sentence names them ("the supplies and lots") and whether they are
// on the screen.
struct DbErrorSource {
    QString title;
    QString object;
    QString rows;
    bool shown = false;
};

QString reportDbError(grid::DataGrid& grid, const sql::DbError& error, grid::Buffer buffer, qint32 row,
    const DbErrorSource& source);

// The failure a grid ancestor's dberror event reports: the one the engine's event carried (whole,
// as the database layer reported it) while the event runs for it with its code and text; given
// other words, those with the carried failure's kind only; raised otherwise, of no kind.
sql::DbError failureOfDbError(
    const std::optional<sql::DbError>& carried, qint32 sqldbcode, const QString& sqlerrtext);
