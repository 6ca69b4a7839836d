#pragma once
// u_ds: the ancestor of the applications' data stores: a grid without a window (grid::DataGrid,
// the engine itself) that retrieves and saves rows through the transaction it is bound to
// (SetTransObject), and reports its database errors in one way.
//
// Use: derive (declare Q_OBJECT so the error log names the descendant), set the data object and
// the transaction, call uf_set_texts for the title the error report names, then Retrieve and
// Update as with any grid. After a failed statement read il_db_error_code, is_db_error_text and
// is_db_error_sql; they keep the last failure until the next Update starts.
//
// Rules kept:
// - dberror (a statement of Retrieve or Update failed) makes the report of DbErrorReport_p.h: the
//   message names the verb and row, the transaction the store is bound to is rolled back, and,
//   unless the code is 0, 1 or 100, the run time's error object is filled (Object "u_ds", also in
//   descendants; Number the whole code; DbKind the failure's kind) and signalled (a read kept
//   waiting by another workstation is told as such instead, naming the rows after is_title).
//   Then, for every code, the three error fields take the code, the database's text and the
//   statement, and the failure is logged through f_log: level "1", category "", the store's class
//   name (a descendant's own), script "dberror", error code "", message: the code, "; " and the
//   report's message (after a busy failure without waiting for the held database again,
//   HeldDatabaseLog.h). The engine shows no box.
// - updatestart clears the three fields (code 0, texts "") and lets the save go ahead.
// - uf_set_texts(title, second): each trimmed, null counting as ""; answers 1.
// - A value the store refuses (SetItem of a text that is no value of the column) is refused by
//   SetItem's answer (-1), without a message box: a store has no item-error event to answer.
// The store is not copyable; it lives on the GUI thread.

#include "ancestor/GridEventInt.h"
#include "platform/core/Nullable.h"
#include "platform/grid/DataGrid.h"

#include <QObject>
#include <QString>

#include <optional>

class u_ds : public QObject, public grid::DataGrid, private grid::DataGridEvents {
    Q_OBJECT
public:
    explicit u_ds(QObject* parent = nullptr);
    ~u_ds() override;

    // The engine's property access, not QObject's.
    using grid::DataGrid::property;
    using grid::DataGrid::setProperty;

    QString is_db_error_text;
    QString is_db_error_sql;
    QString is_title;
    QString is_second_text; // kept for the applications
    qint32 il_db_error_code = 0;

    virtual qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
        grid::Buffer buffer, qint32 row);
    // 0: the save goes ahead.
    virtual qint32 updatestart();
    qint16 uf_set_texts(const rt::Nullable<QString>& title, const rt::Nullable<QString>& second);

private:
    GridEventInt updateStart() override;
    GridEventInt dbError(
        const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row) override;

    // The failure the engine's dbError carries, whole, for dberror (none when it is raised
    // otherwise).
    std::optional<sql::DbError> m_dbError;
};
