#pragma once
// While the supplies sheet saves: a row that another user changed or removed since the sheet read
// it is the save's to tell (which supply, and how to go on), not a system error the application
// cannot recover from. The grid's database-error event still runs whole (the rollback, the error
// object filled and signalled, the grid on the row); the error it signals for such a row goes to
// the application log only, not to the error window. Every other event and error goes where it
// went before, and the grid hears its events as before once the watch is gone.

#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridEvents.h"

class RowChangedWatch : private grid::DataGridEvents {
public:
    explicit RowChangedWatch(grid::DataGrid& grid);
    ~RowChangedWatch() override;
    RowChangedWatch(const RowChangedWatch&) = delete;
    RowChangedWatch& operator=(const RowChangedWatch&) = delete;

    // The row the save stopped at because another user had changed it (0: it did not), in the
    // buffer that holds it.
    int row() const { return m_row; }
    grid::Buffer buffer() const { return m_buffer; }

private:
    qint32 retrieveStart() override;
    qint32 retrieveEnd(qint32 rows) override;
    qint32 updateStart() override;
    qint32 updateEnd(qint32 inserted, qint32 updated, qint32 deleted) override;
    qint32 dbError(
        qint32 code, const QString& text, const QString& statement, grid::Buffer buffer, int row) override;

    grid::DataGrid& m_grid;
    grid::DataGridEvents* m_host;
    int m_row = 0;
    grid::Buffer m_buffer = grid::Buffer::Primary;
};
