#pragma once
// GridCommit: the COMMIT that ends a grid's save, and what its outcome means for the grid's rows
// and for its user. Every grid control (u_dw::saveCommit) keeps one: a save calls settleEarlier()
// before it writes anything and commit() once the grid's Update(false) answered 1.
//
// commit() (sql::CommitOutcome, on the grid's transaction):
//  - Committed: the rows are saved (resetUpdate). When the COMMIT's answer was lost and the
//    database said, asked on a new connection, that it stored the transaction, the user is told
//    that the changes were saved and that the connection was lost: the connection check
//    re-establishes it now (or the next action does, once the database answers).
//  - NotCommitted: reported as any failed statement (f_sqlerror with the caller's message and
//    script name), then rolled back; the rows keep their statuses.
//  - NotKnown (the answer was lost and the database cannot say yet: the old session has not ended,
//    or the server cannot be asked): the connection check re-establishes the connection, the
//    failure is logged as f_sqlerror logs one, the rows keep their statuses and their values stay
//    on the screen, and a message says that it is not yet known whether they were saved and how
//    to see what is stored. The grid remembers the transaction and its rows as they were then.
// settleEarlier(), while such a save is unsettled, asks the database again what became of it:
//  - Committed: the rows it stored count as saved, and whatever was changed since stays a change
//    (grid::DataGrid::resetUpdate(snapshot)); the save goes on and writes only that, finding the
//    rows as they were stored, so it never takes its own earlier save for another user's.
//  - NotCommitted: the save goes on as a first one would.
//  - NotKnown: a message says so again; nothing is written (false).
// rowsReadAgain(), at the start of each retrieve of the grid, asks too while a save is unsettled:
// known, it is settled (the rows read show what is stored). Still not known, the rows read cannot
// show that save should it be stored later: a settleEarlier() that then finds it stored says that
// the rows shown are not current and writes nothing (false), rather than let the save find its
// own earlier changes and take them for another user's.
// On SQLite every COMMIT has its answer: only Committed and NotCommitted occur there, and no save
// is ever unsettled.
// The messages' caption is the caller's; the window's own command that reads the rows again is
// named in them (setRefreshCommand, "Refresh" unless set). Single GUI thread.

#include "platform/grid/DataGrid.h"
#include "platform/sql/CommitOutcome.h"

#include <QString>

#include <memory>

class u_dw;

class GridCommit {
public:
    enum class Result { Saved, NotSaved, NotKnown };

    explicit GridCommit(u_dw& grid);
    GridCommit(const GridCommit&) = delete;
    GridCommit& operator=(const GridCommit&) = delete;

    void setRefreshCommand(const QString& command) { m_refresh = command; }

    // Before a save writes: true when it may go on.
    bool settleEarlier(const QString& caption);
    // After the grid's Update(false) answered 1.
    Result commit(const QString& caption, const QString& failureMessage, const QString& script);
    // The grid reads its rows again (u_dw, as each retrieve starts).
    void rowsReadAgain();
    // A save whose outcome is not known yet.
    bool unsettled() const { return m_transactionId != 0; }

private:
    void tellSavedAfterLostAnswer(const QString& caption, bool reconnected);
    void tellNotKnown(const QString& caption, bool reconnected);
    sql::CommitOutcome askAgain() const;
    void forget();
    // The connection check, for a grid whose transaction lost its connection: true when it is back.
    bool reconnect();

    u_dw& m_grid;
    QString m_refresh = QStringLiteral("Refresh");
    quint64 m_transactionId = 0; // of the save whose outcome is not known
    std::shared_ptr<const grid::DataGrid::UpdateSnapshot> m_written; // its rows as it wrote them
    bool m_readSince = false; // the rows were read again while its outcome was not known
};
