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
// It answers the message; what follows (focus and scrolling, the store's error fields and log
// line) is the ancestor's.

#include "platform/core/DbErrorKind.h"
#include "platform/grid/DataGrid.h"

#include <QString>

QString reportDbError(grid::DataGrid& grid, qint32 code, rt::DbErrorKind kind, const QString& text,
    grid::Buffer buffer, qint32 row, const QString& title, const QString& object);
