/*
 * Puts itself in the grid's place as the event receiver and passes every event on to the receiver
 * that was there before. A row-changed database error is handled in one extra way: its row and
 * buffer are kept for the save to read. While the earlier receiver handles it, the system error
 * handler logs only.
 */
#include "examples/inventory/RowChangedWatch.h"

#include "examples/inventory/InventorySetup.h"

#include "platform/core/ErrorObject.h"

RowChangedWatch::RowChangedWatch(grid::DataGrid& grid)
    : m_grid(grid)
    , m_host(grid.events())
{
    m_grid.setEvents(this);
}

RowChangedWatch::~RowChangedWatch()
{
    // Puts back whatever receiver was there at construction, even a null one.
    m_grid.setEvents(m_host);
}

qint32 RowChangedWatch::retrieveStart()
{
    // With no earlier receiver, each event answers 0.
    return m_host ? m_host->retrieveStart() : 0;
}

qint32 RowChangedWatch::retrieveEnd(qint32 rows)
{
    return m_host ? m_host->retrieveEnd(rows) : 0;
}

qint32 RowChangedWatch::updateStart()
{
    return m_host ? m_host->updateStart() : 0;
}

qint32 RowChangedWatch::updateEnd(qint32 inserted, qint32 updated, qint32 deleted)
{
    return m_host ? m_host->updateEnd(inserted, updated, deleted) : 0;
}

qint32 RowChangedWatch::dbError(
    qint32 code, const QString& text, const QString& statement, grid::Buffer buffer, int row)
{
    // Any other code goes straight through, and without a receiver the answer is 0.
    if (code != grid::kRowChanged || !m_host)
        return m_host ? m_host->dbError(code, text, statement, buffer, row) : 0;
    m_row = row;
    m_buffer = buffer;
    // The application's own event is back however the grid's event ends.
    struct LogOnly {
        rt::SystemErrorHandler shown = rt::systemErrorHandler();
        LogOnly() { rt::setSystemErrorHandler(logSystemError); }
        ~LogOnly() { rt::setSystemErrorHandler(shown); }
    } logOnly;
    return m_host->dbError(code, text, statement, buffer, row);
}
