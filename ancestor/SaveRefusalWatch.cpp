#include "ancestor/SaveRefusalWatch_p.h"

#include "ancestor/GridSave.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/SignalledErrorLog.h"

SaveRefusalWatch::SaveRefusalWatch(grid::DataGrid& grid)
    : m_grid(grid)
    , m_host(grid.events())
{
    m_grid.setEvents(this);
}

SaveRefusalWatch::~SaveRefusalWatch()
{
    m_grid.setEvents(m_host);
}

qint32 SaveRefusalWatch::retrieveStart()
{
    return m_host ? m_host->retrieveStart() : 0;
}

qint32 SaveRefusalWatch::retrieveEnd(qint32 rows)
{
    return m_host ? m_host->retrieveEnd(rows) : 0;
}

qint32 SaveRefusalWatch::updateStart()
{
    return m_host ? m_host->updateStart() : 0;
}

qint32 SaveRefusalWatch::updateEnd(qint32 inserted, qint32 updated, qint32 deleted)
{
    return m_host ? m_host->updateEnd(inserted, updated, deleted) : 0;
}

qint32 SaveRefusalWatch::dbError(
    const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row)
{
    if (!m_met)
        m_met = Met { error, row, buffer };
    if (!m_host)
        return 0;
    // The application's own event is back however the grid's event ends.
    switch (GridSave::verdictOf(error, row).stop) {
    case GridSave::Stop::Refused:
    case GridSave::Stop::Busy: {
        // The user is told of the refusal: what goes wrong while it is logged (on SQLite the file
        // the other workstation holds keeps the log entry out as well, which then goes to the
        // offline file) is logged, not shown.
        const SignalledErrorsLogged logged;
        return m_host->dbError(error, statement, buffer, row);
    }
    case GridSave::Stop::ConnectionLost:
    case GridSave::Stop::DatabaseGone: {
        // The connection check still runs (and says so where it re-established the connection);
        // where it could not, the save says that the connection was lost, or that the database is
        // gone.
        const RoutedErrors::LostConnectionToldByCaller told;
        return m_host->dbError(error, statement, buffer, row);
    }
    case GridSave::Stop::Failed:
        break;
    }
    return m_host->dbError(error, statement, buffer, row);
}
