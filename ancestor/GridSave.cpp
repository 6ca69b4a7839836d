// GridSave: the steps of a save, in their order (GridSave.h). What the user is told of each outcome
// is in GridSaveText.cpp.
#include "ancestor/GridSave.h"

#include "ancestor/SaveRefusalWatch_p.h"
#include "ancestor/u_dw.h"
#include "util/database/f_check_database_connection.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/sql/Transaction.h"

namespace {

// The log entry of a failed COMMIT, as the error router's reporter writes one.
const QString kScript = QStringLiteral("ue_save");

QString commitFailureMessage(const grid::DataGrid& grid)
{
    const grid::Definition* definition = grid.definition();
    const QString table = definition ? definition->updateTable : QString();
    return QStringLiteral("Error committing after update of ") + table + QStringLiteral(" table.");
}

} // namespace

// A save whose COMMIT lost its answer and whose outcome the database could not tell yet.
struct GridSave::OpenSave {
    quint64 transactionId = 0;
    std::shared_ptr<const grid::DataGrid::UpdateSnapshot> written; // the rows as it wrote them
    // What the database said of it as the grid began to read its rows again (none: not asked).
    std::optional<sql::CommitOutcome> atRead;
};

GridSave::GridSave(u_dw& grid)
    : m_grid(grid)
{
}

GridSave::~GridSave() = default;

void GridSave::setCommands(const QString& save, const QString& refresh)
{
    m_saveCommand = save;
    m_refreshCommand = refresh;
}

GridSave::Outcome GridSave::save(const QString& caption)
{
    m_caption = caption;
    m_refusal = {};
    if (m_grid.AcceptText() != 1) {
        tellEntryWaiting(caption);
        return Outcome::EntryRefused;
    }
    if (const std::optional<Outcome> earlier = settleEarlier())
        return *earlier;
    grid::DataGrid& g = m_grid.engine();
    if (g.ModifiedCount() == 0 && g.DeletedCount() == 0)
        return Outcome::Saved;
    if (m_behind) {
        tellNotCurrent();
        return Outcome::RowsNotCurrent;
    }
    if (!connectionUp())
        return connectionLost(false);
    return update();
}

// --- step 2: an earlier save whose outcome was open --------------------------------------------

std::optional<GridSave::Outcome> GridSave::settleEarlier()
{
    if (!unsettled())
        return std::nullopt;
    const sql::Transaction* trans = m_grid.engine().transObject();
    const sql::CommitOutcome outcome
        = trans ? trans->askCommitOutcome(m_open->transactionId) : sql::CommitOutcome::NotKnown;
    switch (outcome) {
    case sql::CommitOutcome::NotKnown:
        tellStillNotKnown();
        return Outcome::NotKnown;
    case sql::CommitOutcome::Committed:
        // The rows were read again since: they cannot show it, and the grid leaves them as read.
        m_behind = !m_grid.engine().resetUpdate(*m_open->written);
        break;
    case sql::CommitOutcome::NotCommitted:
        break;
    }
    forget();
    // Behind the rows, it is told with the changes this save would write (step 3).
    if (outcome == sql::CommitOutcome::Committed && !m_behind)
        tellEarlierSaved();
    return std::nullopt;
}

// --- step 4: the connection --------------------------------------------------------------------

bool GridSave::connectionUp()
{
    sql::Transaction* trans = m_grid.engine().transObject();
    if (!trans || trans->isConnected())
        return true; // a grid without a transaction: Update says so
    return reconnect();
}

bool GridSave::reconnect()
{
    bool reconnected = false;
    f_check_database_connection(QStringLiteral("GridSave"), reconnected);
    sql::Transaction* trans = m_grid.engine().transObject();
    if (!trans)
        return false;
    // The check re-establishes sqlca; a grid on a transaction of its own is connected again by
    // its own profile.
    if (trans != &sqlca && !trans->isConnected()) {
        trans->disconnect();
        trans->connect();
    }
    return trans->isConnected();
}

// --- steps 5 and 6: Update and COMMIT ----------------------------------------------------------

GridSave::Outcome GridSave::update()
{
    grid::DataGrid& g = m_grid.engine();
    const quint64 reconnects = f_check_database_connection_reconnects();
    SaveRefusalWatch::Refusal stopped;
    int written = -1;
    {
        const SaveRefusalWatch watch(g);
        written = g.Update(false);
        stopped = watch.refusal();
    }
    if (written == 1)
        return commit();
    const sql::Transaction* trans = g.transObject();
    using Kind = SaveRefusalWatch::Kind;
    switch (stopped.kind) {
    case Kind::RowChanged:
        return refused({ Reason::RowChanged, stopped.row, stopped.buffer, QString(), stopped.text });
    case Kind::ValueRefused:
        return refused({ Reason::ValueRefused, stopped.row, stopped.buffer, stopped.column, stopped.text });
    case Kind::Busy:
        // A server holds rows; the embedded database is held as a whole, whichever row came first.
        if (trans && trans->isPostgres())
            return refused({ Reason::RowHeld, stopped.row, stopped.buffer, QString(), stopped.text });
        tellBusy();
        return Outcome::Busy;
    case Kind::ConnectionLost:
        return connectionLost(f_check_database_connection_reconnects() != reconnects);
    case Kind::None:
    case Kind::Other:
        break;
    }
    tellFailed();
    return Outcome::Failed;
}

GridSave::Outcome GridSave::commit()
{
    grid::DataGrid& g = m_grid.engine();
    sql::Transaction* const trans = g.transObject();
    if (!trans) {
        tellFailed();
        return Outcome::Failed;
    }
    if (trans->commit()) {
        g.resetUpdate();
        if (!trans->lastCommit().answerLost)
            return Outcome::Saved;
        tellSavedAfterLostAnswer(reconnect());
        return Outcome::SavedAfterLostAnswer;
    }
    if (trans->lastCommit().outcome != sql::CommitOutcome::NotKnown)
        return commitFailed();
    // Taken before the connection check runs statements of its own.
    const SqlFailure failure = SqlFailure::of(*trans);
    m_open = std::make_unique<OpenSave>();
    m_open->transactionId = trans->lastCommit().transactionId;
    m_open->written = g.snapshotUpdate();
    const bool reconnected = reconnect();
    f_sqlerror_log(failure, commitFailureMessage(g), kScript);
    changed();
    tellNotKnown(reconnected);
    return Outcome::NotKnown;
}

// The database answered the COMMIT with a refusal (a rule of the table checked at the COMMIT, a
// lock met there), or the answer was lost and the transaction is known not to be stored.
GridSave::Outcome GridSave::commitFailed()
{
    sql::Transaction& trans = *m_grid.engine().transObject();
    const SqlFailure failure = SqlFailure::of(trans);
    const QString message = commitFailureMessage(m_grid.engine());
    switch (failure.kind) {
    case rt::DbErrorKind::ValueRefused:
    case rt::DbErrorKind::Busy:
        f_sqlerror_log(failure, message, kScript);
        trans.rollback();
        if (failure.kind == rt::DbErrorKind::Busy) {
            tellBusy();
            return Outcome::Busy;
        }
        return refused({ Reason::ValueRefused, 0, grid::Buffer::Primary,
            SaveRefusalWatch::namedColumn(m_grid.engine().definition(), failure.text), failure.text });
    case rt::DbErrorKind::ConnectionLost: {
        const quint64 reconnects = f_check_database_connection_reconnects();
        {
            const RoutedErrors::LostConnectionToldByCaller told;
            f_sqlerror(trans, message, kScript);
        }
        trans.rollback();
        return connectionLost(f_check_database_connection_reconnects() != reconnects);
    }
    case rt::DbErrorKind::None:
    case rt::DbErrorKind::Configuration:
    case rt::DbErrorKind::Other:
        break;
    }
    f_sqlerror(trans, message, kScript);
    trans.rollback();
    tellFailed();
    return Outcome::Failed;
}

GridSave::Outcome GridSave::refused(const Refusal& refusal)
{
    m_refusal = refusal;
    tellRefused(refusal);
    return Outcome::Refused;
}

GridSave::Outcome GridSave::connectionLost(bool reestablished)
{
    tellConnectionLost(reestablished);
    return Outcome::ConnectionLost;
}

// --- the grid's reads ----------------------------------------------------------------------------

void GridSave::readStarts()
{
    if (!unsettled())
        return;
    const sql::Transaction* trans = m_grid.engine().transObject();
    m_open->atRead = trans ? trans->askCommitOutcome(m_open->transactionId) : sql::CommitOutcome::NotKnown;
}

void GridSave::rowsRead()
{
    const bool wasNoted = unsettled() || m_behind;
    // Known as the read began, what became of the open save is in the rows read.
    if (unsettled() && m_open->atRead && *m_open->atRead != sql::CommitOutcome::NotKnown)
        forget();
    else if (unsettled())
        m_open->atRead.reset();
    m_behind = false;
    if (wasNoted)
        changed();
}

void GridSave::forget()
{
    if (!m_open)
        return;
    m_open.reset();
    changed();
}

void GridSave::changed()
{
    if (m_changed)
        m_changed();
}
