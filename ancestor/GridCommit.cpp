/*
 * Commits the grid's transaction and deals with a commit whose outcome was lost with the
 * connection. When the outcome is not known, the transaction id and a snapshot of the grid's
 * update state are kept. settleEarlier then has to run before a later save: it asks the
 * transaction again and then resets the snapshot, drops the record or refuses the save.
 * rowsReadAgain marks a re-read made while the record is unsettled, which turns a later confirmed
 * commit into a warning that the rows shown are stale.
 */
#include "ancestor/GridCommit.h"

#include "ancestor/FrameMicrohelp.h"
#include "ancestor/u_dw.h"
#include "util/database/f_check_database_connection.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/f_sqlerror.h"
#include "util/log/f_log.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/Transaction.h"

namespace {

const QString kNotKnownStatus
    = QStringLiteral("It is not yet known whether your changes were saved; they are still shown.");

QString connectionState(bool reconnected)
{
    return reconnected ? QStringLiteral("The connection has been re-established.")
                       : QStringLiteral("The connection is re-established at your next action, once the "
                                        "database answers.");
}

} // namespace

GridCommit::GridCommit(u_dw& grid)
    : m_grid(grid)
{
}

sql::CommitOutcome GridCommit::askAgain() const
{
    const sql::Transaction* trans = m_grid.engine().transObject();
    // Without a bound transaction the answer is NotKnown.
    return trans ? trans->askCommitOutcome(m_transactionId) : sql::CommitOutcome::NotKnown;
}

void GridCommit::forget()
{
    // Drops the kept transaction id, the snapshot and the re-read flag together.
    m_transactionId = 0;
    m_written.reset();
    m_readSince = false;
}

void GridCommit::rowsReadAgain()
{
    if (!unsettled())
        return;
    // A known outcome drops the record. While it is still unknown, the snapshot is discarded,
    // since the rows it described were replaced by the re-read, and m_readSince is set.
    if (askAgain() != sql::CommitOutcome::NotKnown) {
        forget();
        return;
    }
    m_readSince = true;
    m_written.reset();
}

bool GridCommit::settleEarlier(const QString& caption)
{
    if (!unsettled())
        return true;
    switch (askAgain()) {
    case sql::CommitOutcome::Committed:
        // Committed after a re-read: no snapshot is left to reset, so the user is told the rows
        // are stale and this save stops.
        if (m_readSince) {
            forget();
            rt::MessageBox(caption,
                QStringLiteral(
                    "Your earlier changes were saved, after this window read the rows it shows, so "
                    "those rows are not current. Nothing was saved now.\r\n\r\n")
                    + m_refresh + QStringLiteral(" shows what is stored now."),
                rt::Icon::Exclamation, rt::Buttons::OK);
            showFrameMicrohelp(QStringLiteral("The rows shown are not current; nothing was saved."));
            return false;
        }
        // Committed without a re-read: the update state captured at the failed commit is reset on
        // the grid before the save goes on.
        m_grid.engine().resetUpdate(*m_written);
        showFrameMicrohelp(QStringLiteral("Your earlier changes were saved."));
        break;
    // NotCommitted: the earlier changes are still pending in the grid, so the record is dropped
    // and this save proceeds.
    case sql::CommitOutcome::NotCommitted:
        break;
    case sql::CommitOutcome::NotKnown:
        // Still unknown: the record is kept, so the next save asks once more.
        rt::MessageBox(caption,
            QStringLiteral("It is still not known whether your earlier changes were saved: the database "
                           "has not finished with them yet, or cannot be asked. Nothing was saved now."
                           "\r\n\r\nYour changes are still shown. ")
                + m_refresh + QStringLiteral(" in a moment shows what is stored."),
            rt::Icon::Exclamation, rt::Buttons::OK);
        showFrameMicrohelp(kNotKnownStatus);
        return false;
    }
    forget();
    return true;
}

GridCommit::Result GridCommit::commit(
    const QString& caption, const QString& failureMessage, const QString& script)
{
    grid::DataGrid& g = m_grid.engine();
    sql::Transaction* const trans = g.transObject();
    if (!trans)
        return Result::NotSaved;
    if (trans->commit()) {
        // The update state is reset on success even when the answer was lost and was only
        // recovered by asking again.
        g.resetUpdate();
        if (trans->lastCommit().answerLost)
            tellSavedAfterLostAnswer(caption, reconnect());
        return Result::Saved;
    }
    // A definite failure goes to f_sqlerror and is rolled back; only an unknown outcome keeps
    // state for settleEarlier.
    if (trans->lastCommit().outcome != sql::CommitOutcome::NotKnown) {
        f_sqlerror(*trans, failureMessage, script);
        trans->rollback();
        return Result::NotSaved;
    }
    // Taken before the connection check runs statements of its own.
    const long code = trans->SQLDBCode;
    const QString text = trans->SQLErrText;
    // The id and snapshot kept here are what settleEarlier later resolves.
    m_transactionId = trans->lastCommit().transactionId;
    m_written = g.snapshotUpdate();
    // The reconnect runs before the message so the message can say whether the connection is back.
    const bool reconnected = reconnect();
    {
        // The entry's own failures (its error-log key) are logged, not shown.
        const RoutedErrors::Reporting reporting;
        f_log(QStringLiteral("system"), script, QStringLiteral("SQL Error"), QString(), QString(),
            rt::Trim(failureMessage) + QStringLiteral(" (") + QString::number(code) + QStringLiteral(") ")
                + rt::Trim(text));
    }
    tellNotKnown(caption, reconnected);
    return Result::NotKnown;
}

bool GridCommit::reconnect()
{
    bool reconnected = false;
    // The out flag of the check is not read; the answer is whether the grid's transaction is
    // connected after the check.
    f_check_database_connection(QStringLiteral("GridCommit"), reconnected);
    const sql::Transaction* trans = m_grid.engine().transObject();
    return trans && trans->isConnected();
}

void GridCommit::tellSavedAfterLostAnswer(const QString& caption, bool reconnected)
{
    rt::MessageBox(caption,
        QStringLiteral("Your changes were saved.\r\n\r\nThe connection to the database was lost before the "
                       "database confirmed the save; asked again, it confirmed it. ")
            + connectionState(reconnected),
        rt::Icon::Information, rt::Buttons::OK);
    showFrameMicrohelp(QStringLiteral("Your changes were saved."));
}

void GridCommit::tellNotKnown(const QString& caption, bool reconnected)
{
    rt::MessageBox(caption,
        QStringLiteral("The connection to the database was lost before the database could say whether it "
                       "saved your changes, so it is not yet known whether they were saved. ")
            + connectionState(reconnected) + QStringLiteral("\r\n\r\nYour changes are still shown. ")
            + m_refresh
            + QStringLiteral(" in a moment shows what is stored; saving again first finds out what "
                             "became of these changes."),
        rt::Icon::Exclamation, rt::Buttons::OK);
    showFrameMicrohelp(kNotKnownStatus);
}
