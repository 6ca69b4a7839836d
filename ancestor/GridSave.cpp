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

// A save whose COMMIT lost its answer and whose outcome is not known yet: the database could not
// tell yet, or (past telling) its rows could not be read yet.
struct GridSave::OpenSave {
    sql::ServerTransaction transaction;
    std::shared_ptr<const grid::DataGrid::UpdateSnapshot> written; // the rows as it wrote them
    bool pastTelling = false; // the database cannot tell: its rows do
    // How it ended, found as the grid began to read its rows again (none: not known then).
    std::optional<Ended> atRead;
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
    m_earlier = Earlier::No;
    if (m_grid.AcceptText() != 1) {
        EntryWait(m_grid).tell(caption);
        return Outcome::EntryRefused;
    }
    std::optional<Decision> decision = settleEarlier();
    const grid::DataGrid& g = m_grid.engine();
    const bool changedSince = g.ModifiedCount() > 0 || g.DeletedCount() > 0;
    if (!decision)
        decision = write();
    tell(withEarlierSaved(*decision, changedSince));
    m_earlier = Earlier::No;
    return decision->outcome;
}

// Steps 3 to 6.
GridSave::Decision GridSave::write()
{
    if (!connectionUp())
        return connectionLost(false);
    grid::DataGrid& g = m_grid.engine();
    if (g.ModifiedCount() == 0 && g.DeletedCount() == 0)
        return { Outcome::Saved, {} };
    if (m_behind != Behind::No)
        return { Outcome::RowsNotCurrent, notCurrentText() };
    return update();
}

// --- what stops a save -------------------------------------------------------------------------

GridSave::Verdict GridSave::verdictOf(const sql::DbError& failure, int row)
{
    // The engine's own finding: the row is not as the grid read it.
    if (failure.is(sql::Condition::RowChanged))
        return { Stop::Refused, Reason::RowChanged };
    switch (failure.kind) {
    case rt::DbErrorKind::ValueRefused:
        return { Stop::Refused, Reason::ValueRefused };
    case rt::DbErrorKind::Busy:
        // One row held (a server holds rows); the embedded database's file, or a lock a COMMIT
        // met, is not one row of the user's.
        if (row > 0 && !failure.is(sql::Condition::DatabaseHeld))
            return { Stop::Refused, Reason::RowHeld };
        return { Stop::Busy };
    case rt::DbErrorKind::ConnectionLost:
        return { Stop::ConnectionLost };
    case rt::DbErrorKind::DatabaseGone:
        return { Stop::DatabaseGone };
    case rt::DbErrorKind::None:
    case rt::DbErrorKind::Configuration:
    case rt::DbErrorKind::Other:
        break;
    }
    return { Stop::Failed };
}

// The one place a failure that stopped the save becomes its outcome. `reestablished`: the
// connection check behind its report re-established the connection (and said so).
GridSave::Decision GridSave::stopped(
    const sql::DbError& failure, int row, grid::Buffer buffer, bool reestablished)
{
    const Verdict verdict = verdictOf(failure, row);
    switch (verdict.stop) {
    case Stop::Refused:
        return refused({ verdict.reason, row, buffer,
            verdict.reason == Reason::ValueRefused ? refusedColumn(failure) : QString(), failure.text });
    case Stop::Busy:
        return { Outcome::Busy, busyText() };
    case Stop::ConnectionLost:
        return connectionLost(reestablished);
    case Stop::DatabaseGone:
        return { Outcome::DatabaseGone, databaseGoneText(failure.text) };
    case Stop::Failed:
        break;
    }
    return { Outcome::Failed, failedText() };
}

GridSave::Decision GridSave::connectionLost(bool reestablished) const
{
    // The connection check may have found that the database itself is gone.
    if (!reestablished) {
        const sql::Transaction* trans = m_grid.engine().transObject();
        if (trans && !trans->databaseGone().isEmpty())
            return { Outcome::DatabaseGone, databaseGoneText(trans->databaseGone()) };
    }
    return { Outcome::ConnectionLost, connectionLostText(reestablished) };
}

GridSave::Decision GridSave::refused(const Refusal& refusal, bool earlier)
{
    m_refusal = refusal;
    // The refused value is where the user will change it; the grid goes there first, so that the
    // status line keeps what is said of it.
    if (refusal.reason == Reason::ValueRefused && refusal.row > 0 && refusal.buffer == grid::Buffer::Primary
        && !refusal.column.isEmpty())
        m_grid.uf_scroll_to_row(
            refusal.row, qint16(m_grid.engine().columnNumber(refusal.column)), refusal.column, false);
    return { Outcome::Refused, refusedText(refusal, earlier) };
}

// The grid column whose value the database refused: the column it named, where that is an
// updatable column of the grid's own table; where it named no column, the one updatable column its
// words name (as a missing value's column, or a constraint named after its column), if exactly one.
QString GridSave::refusedColumn(const sql::DbError& failure) const
{
    const grid::Definition* definition = m_grid.engine().definition();
    if (!definition)
        return QString();
    const auto dbName = [](const grid::ColumnDef& column) {
        const QString db = column.dbName.section(u'.', -1);
        return db.isEmpty() ? column.name : db;
    };
    if (!failure.column.isEmpty()) {
        if (!failure.table.isEmpty()
            && failure.table.compare(definition->updateTable.section(u'.', -1), Qt::CaseInsensitive) != 0)
            return QString(); // a column of another table (a rule of the table wrote there)
        for (const grid::ColumnDef& column : definition->columns)
            if (column.update && dbName(column).compare(failure.column, Qt::CaseInsensitive) == 0)
                return column.name;
        return QString();
    }
    // A name counts where it stands apart from letters and digits ("supply.supplysize",
    // "\"supplysize\"", "supply_supplysize_check"), in any case.
    const QString& text = failure.text;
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
        if (!column.update || !named(dbName(column)))
            continue;
        if (!found.isEmpty())
            return QString(); // more than one: the words do not say which
        found = column.name;
    }
    return found;
}

// --- step 2: an earlier save whose outcome was open --------------------------------------------

std::optional<GridSave::Decision> GridSave::settleEarlier()
{
    if (!unsettled())
        return std::nullopt;
    const sql::Transaction* trans = m_grid.engine().transObject();
    const sql::CommitOutcome outcome = m_open->pastTelling ? sql::CommitOutcome::CannotTell
        : trans                                            ? trans->askCommitOutcome(m_open->transaction)
                                                           : sql::CommitOutcome::NotKnown;
    switch (outcome) {
    case sql::CommitOutcome::NotKnown:
        return Decision { Outcome::NotKnown, stillNotKnownText() };
    case sql::CommitOutcome::CannotTell:
        // Its rows are read on a connection that works.
        return settleByRows(true, connectionUp());
    case sql::CommitOutcome::Committed:
        // The rows were read again since: they cannot show it, and the grid leaves them as read.
        m_behind = m_grid.engine().resetUpdate(*m_open->written) ? Behind::No : Behind::Yes;
        m_earlier = Earlier::Confirmed;
        break;
    case sql::CommitOutcome::NotCommitted:
        break;
    }
    forget();
    return std::nullopt;
}

// A save past telling: the rows it wrote, as the database holds them now, say what became of it.
std::optional<GridSave::Decision> GridSave::settleByRows(bool earlier, bool up)
{
    grid::DataGrid& g = m_grid.engine();
    using W = grid::DataGrid::Written;
    grid::DataGrid::WrittenRows found;
    found.found = W::ReadFailed;
    if (up)
        found = g.findWrittenRows(*m_open->written);
    // A connection the database's restart ended, and nobody knew yet: once more on a new one.
    if (found.found == W::ReadFailed && found.error.kind == rt::DbErrorKind::ConnectionLost) {
        up = reconnect();
        if (up)
            found = g.findWrittenRows(*m_open->written);
    }
    switch (found.found) {
    case W::AsWritten:
        m_behind = g.resetUpdate(*m_open->written) ? Behind::No : Behind::Yes;
        forget();
        if (!earlier)
            return Decision { Outcome::SavedAfterLostAnswer, savedByRowsText(up) };
        m_earlier = Earlier::ByRows;
        return std::nullopt;
    case W::AsRead:
        forget();
        if (!earlier)
            return Decision { Outcome::ConnectionLost, notStoredByRowsText(up) };
        return std::nullopt; // this save writes them
    case W::Changed:
        // Whatever that save stored, the rows shown may be behind it: no later save takes it for
        // another user's change.
        forget();
        m_behind = Behind::Maybe;
        changed();
        return refused({ Reason::RowChanged, found.row, found.buffer, QString(), QString(), true }, earlier);
    case W::NotComparable:
        forget();
        return pastTelling(earlier, up);
    case W::ReadFailed:
        break;
    }
    // Not now: the next save (or read) reads them again.
    if (up) {
        const grid::Definition* definition = g.definition();
        f_sqlerror_log(found.error,
            QStringLiteral("Error selecting from ") + (definition ? definition->updateTable : QString())
                + QStringLiteral(" table."),
            kScript);
    }
    m_open->pastTelling = true;
    changed();
    return Decision { Outcome::NotKnown, earlier ? stillNotKnownText() : notKnownText(up) };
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

GridSave::Decision GridSave::update()
{
    grid::DataGrid& g = m_grid.engine();
    const quint64 reconnects = f_check_database_connection_reconnects();
    std::optional<SaveRefusalWatch::Met> met;
    int written = -1;
    {
        const SaveRefusalWatch watch(g);
        written = g.Update(false);
        met = watch.met();
    }
    if (written == 1)
        return commit();
    if (!met)
        return { Outcome::Failed, failedText() }; // refused before any statement
    return stopped(
        met->failure, met->row, met->buffer, f_check_database_connection_reconnects() != reconnects);
}

GridSave::Decision GridSave::commit()
{
    grid::DataGrid& g = m_grid.engine();
    sql::Transaction* const trans = g.transObject();
    if (!trans)
        return { Outcome::Failed, failedText() };
    if (trans->commit()) {
        g.resetUpdate();
        if (!trans->lastCommit().answerLost)
            return { Outcome::Saved, {} };
        return { Outcome::SavedAfterLostAnswer, savedAfterLostAnswerText(reconnect()) };
    }
    // Taken before the connection check runs statements of its own.
    const sql::DbError failure = trans->lastError();
    const sql::CommitOutcome outcome = trans->lastCommit().outcome;
    if (outcome == sql::CommitOutcome::NotKnown || outcome == sql::CommitOutcome::CannotTell)
        return answerLost(outcome, failure);
    return commitRefused(failure);
}

// The COMMIT's answer was lost, and the database, asked, does not know yet or cannot tell.
GridSave::Decision GridSave::answerLost(sql::CommitOutcome outcome, const sql::DbError& failure)
{
    grid::DataGrid& g = m_grid.engine();
    m_open = std::make_unique<OpenSave>();
    m_open->transaction = g.transObject()->lastCommit().transaction;
    m_open->written = g.snapshotUpdate();
    const bool reconnected = reconnect();
    f_sqlerror_log(failure, commitFailureMessage(g), kScript);
    if (outcome == sql::CommitOutcome::CannotTell)
        return *settleByRows(false, reconnected);
    changed();
    return { Outcome::NotKnown, notKnownText(reconnected) };
}

// The database was restarted while it stored the changes, and the rows cannot tell whether it did:
// the save is over, its changes stay on the screen, and the rows may be behind it.
GridSave::Decision GridSave::pastTelling(bool earlier, bool reconnected)
{
    m_behind = Behind::Maybe;
    changed();
    return { Outcome::CannotTell, pastTellingText(earlier, reconnected) };
}

// The database answered the COMMIT with a refusal (a rule of the table checked at the COMMIT, a
// lock met there), or the answer was lost and the transaction is known not to be stored. Reported
// as the verdict has it: the user's data to the log only (the save tells it), a lost connection
// through the connection check (the save tells it where that cannot re-establish it), anything
// else as any failed statement.
GridSave::Decision GridSave::commitRefused(const sql::DbError& failure)
{
    sql::Transaction& trans = *m_grid.engine().transObject();
    const QString message = commitFailureMessage(m_grid.engine());
    const quint64 reconnects = f_check_database_connection_reconnects();
    switch (verdictOf(failure, 0).stop) {
    case Stop::Refused:
    case Stop::Busy:
        f_sqlerror_log(failure, message, kScript);
        break;
    case Stop::ConnectionLost:
    case Stop::DatabaseGone: {
        const RoutedErrors::LostConnectionToldByCaller told;
        f_sqlerror(trans, message, kScript);
        break;
    }
    case Stop::Failed:
        f_sqlerror(trans, message, kScript);
        break;
    }
    trans.rollback();
    return stopped(failure, 0, grid::Buffer::Primary, f_check_database_connection_reconnects() != reconnects);
}

// --- the grid's reads ----------------------------------------------------------------------------

void GridSave::readStarts()
{
    m_readNote.clear();
    if (!unsettled())
        return;
    m_open->atRead.reset();
    const sql::Transaction* trans = m_grid.engine().transObject();
    const sql::CommitOutcome outcome = m_open->pastTelling ? sql::CommitOutcome::CannotTell
        : trans                                            ? trans->askCommitOutcome(m_open->transaction)
                                                           : sql::CommitOutcome::NotKnown;
    switch (outcome) {
    case sql::CommitOutcome::Committed:
        m_open->atRead = Ended::Stored;
        return;
    case sql::CommitOutcome::NotCommitted:
        m_open->atRead = Ended::NotStored;
        return;
    case sql::CommitOutcome::CannotTell:
        m_open->atRead = endedByRows();
        return;
    case sql::CommitOutcome::NotKnown:
        return;
    }
}

// How the rows of a save past telling, read as a read of the grid begins, say it ended (none: they
// cannot be read now).
std::optional<GridSave::Ended> GridSave::endedByRows()
{
    grid::DataGrid& g = m_grid.engine();
    const sql::Transaction* trans = g.transObject();
    if (!trans || !trans->isConnected())
        return std::nullopt;
    switch (g.findWrittenRows(*m_open->written).found) {
    case grid::DataGrid::Written::AsWritten:
        return Ended::Stored;
    case grid::DataGrid::Written::AsRead:
        return Ended::NotStored;
    case grid::DataGrid::Written::Changed:
        return Ended::ChangedByAnother;
    case grid::DataGrid::Written::NotComparable:
        return Ended::PastTelling;
    case grid::DataGrid::Written::ReadFailed:
        break;
    }
    return std::nullopt;
}

void GridSave::rowsRead()
{
    const bool wasNoted = unsettled() || behind();
    // Known as the read began, what became of the open save is in the rows read.
    if (unsettled() && m_open->atRead) {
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
