// GridSave: the steps of a save, in their order (GridSave.h). What the user is told of each outcome
// is in GridSaveText.cpp.
#include "ancestor/GridSave.h"

#include "ancestor/EntryWait.h"
#include "ancestor/SaveRefusalWatch_p.h"
#include "ancestor/u_dw.h"
#include "util/database/f_check_database_connection.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/sql/Transaction.h"

#include <utility>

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
    sql::ServerTransaction transaction;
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
    const EntryWait::Runs saving(EntryWait::Step::Save);
    m_caption = caption;
    m_refusal = {};
    m_readNote.clear();
    if (m_grid.AcceptText() != 1) {
        EntryWait(m_grid).tell(caption);
        return Outcome::EntryRefused;
    }
    std::optional<Outcome> outcome = settleEarlier();
    const grid::DataGrid& g = m_grid.engine();
    const bool changedSince = g.ModifiedCount() > 0 || g.DeletedCount() > 0;
    if (!outcome)
        outcome = write();
    // Found stored in step 2, and nothing else said since that would have told it.
    if (m_earlierSaved)
        tellEarlierSaved(changedSince && *outcome == Outcome::Saved);
    return *outcome;
}

// Steps 3 to 6.
GridSave::Outcome GridSave::write()
{
    if (!connectionUp())
        return connectionLost(false);
    grid::DataGrid& g = m_grid.engine();
    if (g.ModifiedCount() == 0 && g.DeletedCount() == 0)
        return Outcome::Saved;
    if (m_behind != Behind::No) {
        tellNotCurrent();
        return Outcome::RowsNotCurrent;
    }
    return update();
}

// --- step 2: an earlier save whose outcome was open --------------------------------------------

std::optional<GridSave::Outcome> GridSave::settleEarlier()
{
    if (!unsettled())
        return std::nullopt;
    const sql::Transaction* trans = m_grid.engine().transObject();
    const sql::CommitOutcome outcome
        = trans ? trans->askCommitOutcome(m_open->transaction) : sql::CommitOutcome::NotKnown;
    switch (outcome) {
    case sql::CommitOutcome::NotKnown:
        tellStillNotKnown();
        return Outcome::NotKnown;
    case sql::CommitOutcome::CannotTell:
        forget();
        // What it advises reads the rows again: on a connection that works.
        return pastTelling(true, connectionUp());
    case sql::CommitOutcome::Committed:
        // The rows were read again since: they cannot show it, and the grid leaves them as read.
        m_behind = m_grid.engine().resetUpdate(*m_open->written) ? Behind::No : Behind::Yes;
        m_earlierSaved = true;
        break;
    case sql::CommitOutcome::NotCommitted:
        break;
    }
    forget();
    return std::nullopt;
}

// --- step 3: the connection --------------------------------------------------------------------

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
    case Kind::DatabaseGone:
        return databaseGone();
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
    const sql::CommitOutcome outcome = trans->lastCommit().outcome;
    if (outcome != sql::CommitOutcome::NotKnown && outcome != sql::CommitOutcome::CannotTell)
        return commitFailed();
    // Taken before the connection check runs statements of its own.
    const SqlFailure failure = SqlFailure::of(*trans);
    if (outcome == sql::CommitOutcome::NotKnown) {
        m_open = std::make_unique<OpenSave>();
        m_open->transaction = trans->lastCommit().transaction;
        m_open->written = g.snapshotUpdate();
    }
    const bool reconnected = reconnect();
    f_sqlerror_log(failure, commitFailureMessage(g), kScript);
    if (outcome == sql::CommitOutcome::CannotTell)
        return pastTelling(false, reconnected);
    changed();
    tellNotKnown(reconnected);
    return Outcome::NotKnown;
}

// The database was restarted while it stored the changes and cannot tell whether it did: the save
// is over, its changes stay on the screen, and the rows may be behind it.
GridSave::Outcome GridSave::pastTelling(bool earlier, bool reconnected)
{
    m_behind = Behind::Maybe;
    changed();
    tellPastTelling(earlier, reconnected);
    return Outcome::CannotTell;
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
    case rt::DbErrorKind::ConnectionLost:
    case rt::DbErrorKind::DatabaseGone: {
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
    // The connection check may have found that the database itself is gone.
    if (!reestablished) {
        const sql::Transaction* trans = m_grid.engine().transObject();
        if (trans && !trans->databaseGone().isEmpty())
            return databaseGone();
    }
    tellConnectionLost(reestablished);
    return Outcome::ConnectionLost;
}

GridSave::Outcome GridSave::databaseGone()
{
    const sql::Transaction* trans = m_grid.engine().transObject();
    tellDatabaseGone(trans ? trans->databaseGone() : QString());
    return Outcome::DatabaseGone;
}

// --- the grid's reads ----------------------------------------------------------------------------

void GridSave::readStarts()
{
    m_readNote.clear();
    if (!unsettled())
        return;
    const sql::Transaction* trans = m_grid.engine().transObject();
    m_open->atRead = trans ? trans->askCommitOutcome(m_open->transaction) : sql::CommitOutcome::NotKnown;
}

void GridSave::rowsRead()
{
    const bool wasNoted = unsettled() || behind();
    // Known as the read began, what became of the open save is in the rows read.
    if (unsettled() && m_open->atRead && *m_open->atRead != sql::CommitOutcome::NotKnown) {
        noteEnded(*m_open->atRead);
        forget();
    } else if (unsettled()) {
        m_open->atRead.reset();
    }
    m_behind = Behind::No;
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
