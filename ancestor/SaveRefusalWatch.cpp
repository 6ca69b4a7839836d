#include "ancestor/SaveRefusalWatch_p.h"

#include "util/errors/RoutedErrors.h"
#include "util/errors/SignalledErrorLog.h"

#include "platform/grid/Definition.h"

SaveRefusalWatch::Kind SaveRefusalWatch::kindOf(qint32 code, rt::DbErrorKind kind)
{
    // The engine's own finding: the row is not as the grid read it.
    if (code == grid::kRowChanged)
        return Kind::RowChanged;
    switch (kind) {
    case rt::DbErrorKind::ValueRefused:
        return Kind::ValueRefused;
    case rt::DbErrorKind::Busy:
        return Kind::Busy;
    case rt::DbErrorKind::ConnectionLost:
        return Kind::ConnectionLost;
    case rt::DbErrorKind::DatabaseGone:
        return Kind::DatabaseGone;
    case rt::DbErrorKind::None:
    case rt::DbErrorKind::Configuration:
    case rt::DbErrorKind::Other:
        break;
    }
    return Kind::Other;
}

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

qint32 SaveRefusalWatch::dbError(qint32 code, rt::DbErrorKind dbKind, const QString& text,
    const QString& statement, grid::Buffer buffer, int row)
{
    const Kind kind = kindOf(code, dbKind);
    if (m_refusal.kind == Kind::None)
        m_refusal = { kind, row, buffer, text,
            kind == Kind::ValueRefused ? namedColumn(m_grid.definition(), text) : QString() };
    if (!m_host)
        return 0;
    // The application's own event is back however the grid's event ends. The user is told of the
    // refusal: what goes wrong while it is logged (on SQLite the file the other workstation holds
    // keeps the log entry out as well, which then goes to the offline file) is logged, not shown.
    if (kind == Kind::RowChanged || kind == Kind::ValueRefused || kind == Kind::Busy) {
        const SignalledErrorsLogged logged;
        return m_host->dbError(code, dbKind, text, statement, buffer, row);
    }
    // The connection check still runs (and says so where it re-established the connection); where
    // it could not, the save says that the connection was lost.
    if (kind == Kind::ConnectionLost || kind == Kind::DatabaseGone) {
        const RoutedErrors::LostConnectionToldByCaller told;
        return m_host->dbError(code, dbKind, text, statement, buffer, row);
    }
    return m_host->dbError(code, dbKind, text, statement, buffer, row);
}

QString SaveRefusalWatch::namedColumn(const grid::Definition* definition, const QString& text)
{
    if (!definition)
        return QString();
    // A name counts where it stands apart from letters and digits ("supply.supplysize",
    // "\"supplysize\"", "supply_supplysize_check"), in any case.
    const auto named = [&text](const QString& name) {
        if (name.isEmpty())
            return false;
        for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + name.size();
            if ((at == 0 || !text[at - 1].isLetterOrNumber())
                && (end == text.size() || !text[end].isLetterOrNumber()))
                return true;
        }
        return false;
    };
    QString found;
    for (const grid::ColumnDef& column : definition->columns) {
        if (!column.update)
            continue;
        const QString dbColumn = column.dbName.section(u'.', -1);
        if (!named(dbColumn.isEmpty() ? column.name : dbColumn))
            continue;
        if (!found.isEmpty())
            return QString(); // more than one: the text does not say which
        found = column.name;
    }
    return found;
}
