#pragma once
// The insides of GridSave: while a grid's Update runs, what stopped it at the database: the first
// failure, whole, as the database layer reported it (platform/sql/DbError.h), with the row it
// concerned. The grid's database-error event still runs whole (DbErrorReport_p.h: the rollback, so
// that nothing of the save is half-stored; the error object filled and signalled; the grid on the
// row), and how it is reported meanwhile follows what the failure is to the user, as GridSave
// decides it (GridSave::verdictOf): the user's data (a row changed by another user, a value
// refused, a row or the database held) is no fault of the system: the error signalled for it goes
// to the application log only (SignalledErrorLog.h), not to the application's system-error event
// (the error window); the save tells the user. A lost connection goes to the connection check,
// which re-establishes it and says so; where it cannot, no error window opens either
// (RoutedErrors::LostConnectionToldByCaller): the save says so, as it says that the database is
// gone, for which no window opens and no connection check runs. Any other error goes to the error
// window. Every other event passes to the grid's host, which hears them itself again once the
// watch is gone. Only the first failure of the save is kept (Update stops at it).

#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridEvents.h"
#include "platform/sql/DbError.h"

#include <optional>

class SaveRefusalWatch : private grid::DataGridEvents {
public:
    explicit SaveRefusalWatch(grid::DataGrid& grid);
    ~SaveRefusalWatch() override;
    SaveRefusalWatch(const SaveRefusalWatch&) = delete;
    SaveRefusalWatch& operator=(const SaveRefusalWatch&) = delete;

    // The failure met, and the row (0: none) and buffer it concerned.
    struct Met {
        sql::DbError failure;
        int row = 0;
        grid::Buffer buffer = grid::Buffer::Primary;
    };
    const std::optional<Met>& met() const { return m_met; }

private:
    qint32 retrieveStart() override;
    qint32 retrieveEnd(qint32 rows) override;
    qint32 updateStart() override;
    qint32 updateEnd(qint32 inserted, qint32 updated, qint32 deleted) override;
    qint32 dbError(
        const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row) override;

    grid::DataGrid& m_grid;
    grid::DataGridEvents* m_host;
    std::optional<Met> m_met;
};
