#include "ancestor/SaveRefusalWatch.h"

#include "util/errors/RoutedErrors.h"
#include "util/errors/SignalledErrorLog.h"

#include "platform/core/ErrorObject.h"
#include "platform/grid/Definition.h"
#include "platform/sql/Backend.h"

SaveRefusalWatch::Kind SaveRefusalWatch::kindOf(qint32 code)
{
    switch (code) {
    case grid::kRowChanged:
        return Kind::RowChanged;
    case sql::code::kTooLarge:
    case sql::code::kTooPrecise:
    case sql::code::kNullInsert:
    case sql::code::kNullUpdate:
    case sql::code::kCheckFailed:
    case sql::code::kUniqueKey:
    case sql::code::kParentMissing:
        return Kind::ValueRefused;
    case sql::code::kBusy:
    case sql::code::kDeadlock:
        return Kind::RowLocked;
    case sql::code::kLostConnection:
    case sql::code::kNotConnected:
    case sql::code::kNoListener:
        return Kind::ConnectionLost;
    default:
        return Kind::Other;
    }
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

qint32 SaveRefusalWatch::dbError(
    qint32 code, const QString& text, const QString& statement, grid::Buffer buffer, int row)
{
    const Kind kind = kindOf(code);
    if (m_refusal.kind == Kind::None)
        m_refusal = { kind, row, buffer, text, kind == Kind::ValueRefused ? namedColumn(text) : QString() };
    if (!m_host)
        return 0;
    if (kind != Kind::RowChanged && kind != Kind::ValueRefused && kind != Kind::RowLocked)
        return m_host->dbError(code, text, statement, buffer, row);
    // The application's own event is back however the grid's event ends. The user is told of the
    // refusal: what goes wrong while it is logged (on SQLite the file the other workstation holds
    // keeps the log entry out as well, which then waits in the offline file) is logged, not shown.
    struct LogOnly {
        rt::SystemErrorHandler shown = rt::systemErrorHandler();
        LogOnly()
        {
            rt::setSystemErrorHandler([](const rt::ErrorObject& e) {
                const RoutedErrors::Reporting reporting;
                logSignalledError(e);
            });
        }
        ~LogOnly() { rt::setSystemErrorHandler(shown); }
    } logOnly;
    return m_host->dbError(code, text, statement, buffer, row);
}

QString SaveRefusalWatch::namedColumn(const QString& text) const
{
    const grid::Definition* definition = m_grid.definition();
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
