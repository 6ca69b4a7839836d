#pragma once
// GridSave: the save of a grid's changes, from the entry being typed to the COMMIT, and what its
// user is told of it. Every grid control keeps one (u_dw::gridSave()). A window saves with
// save(caption) and gives it only the words about its own rows: how a row is named (setRowName:
// "Supply 4", with the row's own words beside it, its description) and the names of its own
// commands (setCommands: "File > Save", "Data > Refresh"). Every other sentence is said here, the
// same for every window; a text of the data in a sentence is isolated (rt::isolated), so that its
// direction cannot turn the sentence around.
//
// The steps, in this order; the first that stops the save decides its one outcome:
//  1. The entry being typed is applied. One the grid refuses stops the save (EntryRefused): the
//     status line has said why. One it keeps in its cell besides (a text too long for its column,
//     one holding a control character) is waited for, and a message says so (EntryWait.h).
//     Nothing else is done.
//  2. An earlier save whose outcome was not known (its COMMIT's answer was lost) is asked about
//     again, on a connection of its own. Stored: the rows it wrote count as saved, what was changed
//     since stays a change and is written now, and the user is told once that the earlier changes
//     were saved (in the box of this save's outcome, or in a box of its own when this save has
//     nothing else to tell, which says whether what was changed since was stored now too). Not
//     stored: this save writes it all again. Still not known: nothing is written (NotKnown). Stored
//     after the rows shown were read again: the rows are behind the window's own save. Past telling
//     (the database was restarted since, and its transaction's id may have been handed out again:
//     CommitOutcome.h): its rows settle it (grid::DataGrid::findWrittenRows), read again by their
//     keys as the database holds them now. All as it wrote them: stored, as above. All as the
//     window had read them: not stored, as above. Neither: another user changed them since, and
//     the save is refused by the first such row's name (whether the earlier one stored cannot be
//     told; the rows may be behind it). Rows it cannot find again by what the grid knows (a row
//     inserted with a key the database made): the save is over, nothing is written (CannotTell),
//     the changes stay on the screen, and the rows may be behind the window's own save. Rows that
//     cannot be read now: still not known, as above.
//  3. The connection. One known lost (a statement met the loss and it was told then: the error
//     router's box or window, or a message of this step) is re-established first, without a word,
//     before any statement on it, so that the save after the database answers again stores, and
//     the window's own read after a save does not meet the loss. When it cannot be
//     re-established: ConnectionLost.
//  4. Nothing changed: nothing is written (Saved). Changes on rows behind the window's own save,
//     or that may be: this save and every later one say so and write nothing (RowsNotCurrent)
//     until the rows are read again, rather than take that save for another user's change.
//  5. Update: the rows are written (Update(false)). What stops it at the database is watched
//     (SaveRefusalWatch_p.h); the grid's database-error event runs whole, its rollback among it, so
//     that nothing of the save is stored.
//  6. COMMIT (platform/sql/CommitOutcome.h). Stored: the rows count as saved (Saved). Its answer
//     lost and, asked on a new connection, stored: SavedAfterLostAnswer. Not known yet: NotKnown,
//     and step 2 of the next save asks again. Past telling: its rows settle it at once, as in step
//     2 (stored: SavedAfterLostAnswer; not stored: ConnectionLost, to be saved again; neither:
//     Refused; rows that cannot be read now: NotKnown, and the next save or read looks again).
//     Refused: by its kind, as an Update's refusal.
// What stops a save is decided in one place (verdictOf), from the failure as the database layer
// reported it, one value (platform/sql/DbError.h): its condition and kind, and what it names:
//  - Refused: the user's data, refusal() says which row and column. Another user changed or
//    removed the row since it was read (RowChanged); the database refused a value of the row
//    (ValueRefused: the column the database named, where it is one of the grid's; where it named
//    none, the one its words name), or refused the changes at the COMMIT, where a rule of the
//    table checked them (row 0); another workstation holds the row for a change of its own longer
//    than the lock wait (RowHeld: the failure is one row held).
//  - Busy: another workstation holds what the save needs, not one row (the embedded database's
//    file as a whole, or a lock met at the COMMIT): try again in a moment.
//  - ConnectionLost: the connection check behind the report re-established it and said so in its
//    box; or it could not, and a message says that the connection was lost and to save again once
//    the database answers.
//  - DatabaseGone: the database itself is gone (its file deleted or replaced, or it was dropped,
//    while in use: sql::Transaction::databaseGone), met by a statement or by the connection check:
//    a message says so, in the database layer's words, and that no save can store the changes
//    while the program runs; no error window, no retry.
//  - Failed: anything else. The error window told it, as it tells every database error.
// In each of these cases nothing of the save is stored and the changes stay on the screen (the
// statuses are reset only once the COMMIT went through). Each step decides, then returns what the
// user is told with its outcome; the save says it once, as it ends: a message box says what
// happened and how to go on, and the frame's status line says it in one line, from before the box
// shows (only the status line where the error router's box or window told it). The refusals and
// failures told here are logged as the error router's reporter logs a failed statement
// (f_sqlerror_log, or the signalled error's entry).
//
// While a save's outcome is not known, or the rows shown are (or may be) behind the window's own
// save, the grid says so: in place of "Ready" on the status line (status()), and in its window's
// title (titleNote(), which the sheet ancestor shows beside the row count; onChange tells it when
// the note changes). The not-known and past-telling messages say which answer of the window's
// refresh keeps the changes: saving again keeps every change shown (not known), and a refresh
// answered No shows what the database holds and drops the changes shown, whether or not it stored
// them. A read of the rows while a save is open asks about it as the read begins (past telling: its
// rows, as in step 2): known then, the rows read show it, the save is over, and the status line
// says after the read how it ended.
// On SQLite every COMMIT has its answer: no save's outcome is ever open there.
// Single GUI thread. Nothing here throws.

#include "platform/grid/DataGrid.h"
#include "platform/sql/CommitOutcome.h"
#include "platform/sql/DbError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class u_dw;

class GridSave {
public:
    enum class Outcome {
        Saved,
        SavedAfterLostAnswer,
        Refused,
        Busy,
        ConnectionLost,
        DatabaseGone,
        NotKnown,
        CannotTell,
        RowsNotCurrent,
        EntryRefused,
        Failed,
    };
    // True for the two outcomes that stored the changes.
    static bool stored(Outcome outcome)
    {
        return outcome == Outcome::Saved || outcome == Outcome::SavedAfterLostAnswer;
    }

    enum class Reason { RowChanged, ValueRefused, RowHeld };
    struct Refusal {
        Reason reason = Reason::RowChanged;
        int row = 0; // 0: the changes as a whole (a refusal at the COMMIT)
        grid::Buffer buffer = grid::Buffer::Primary;
        QString column; // the grid column of the refused value, if the database names exactly one
        QString text; // the database's own words
        // Found by the rows of a save past telling: whether that save stored cannot be told.
        bool pastTelling = false;
    };
    // What a failure that stopped a save is to its user: the outcome it makes, and for Refused why.
    // `row` is the row it concerned (0: none, as at the COMMIT). The one place a failure is sorted
    // (the watch of the Update reads it too, to route the grid's report).
    enum class Stop { Refused, Busy, ConnectionLost, DatabaseGone, Failed };
    struct Verdict {
        Stop stop = Stop::Failed;
        Reason reason = Reason::RowChanged;
    };
    static Verdict verdictOf(const sql::DbError& failure, int row);

    // How the window names a row to its user: "Supply 4", and the row's own words beside it
    // ("Heparin 5000 units/mL injection"; empty: none). Unset: "Row 4".
    struct RowName {
        QString name;
        QString words;
    };
    using RowNamer = std::function<RowName(const grid::DataGrid& grid, int row, grid::Buffer buffer)>;

    explicit GridSave(u_dw& grid);
    ~GridSave();
    GridSave(const GridSave&) = delete;
    GridSave& operator=(const GridSave&) = delete;

    void setRowName(RowNamer namer) { m_rowName = std::move(namer); }
    // A row as a sentence names it: "Supply 4 (Heparin 5000 units/mL injection)".
    QString named(int row, grid::Buffer buffer) const;
    // The window's commands that save and that read the rows again ("Save", "Refresh" unless set).
    void setCommands(const QString& save, const QString& refresh);
    const QString& saveCommand() const { return m_saveCommand; }
    const QString& refreshCommand() const { return m_refreshCommand; }
    // Told when titleNote() changes.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

    Outcome save(const QString& caption);
    // What stopped the last save that was Refused.
    const Refusal& refusal() const { return m_refusal; }

    // The grid reads its rows: as the read starts, and once it ended well (u_dw).
    void readStarts();
    void rowsRead();

    // A save whose outcome is not known yet.
    bool unsettled() const { return m_open != nullptr; }
    // The rows shown were read before the window's own save was stored, or may have been (its
    // outcome past telling).
    bool behind() const { return m_behind != Behind::No; }
    // What the title adds while a save is open or the rows are behind it ("" otherwise).
    QString titleNote() const;
    // The status line's word when the grid is done with a read or a write: "Ready", or why not;
    // once after a read that ended an open save, how it ended.
    QString status() const;

private:
    struct OpenSave;
    enum class Behind { No, Yes, Maybe };
    // How an earlier save was found stored in step 2 (told once, with this save's outcome).
    enum class Earlier { No, Confirmed, ByRows };
    // How a read ended an open save.
    enum class Ended { Stored, NotStored, ChangedByAnother, PastTelling };
    // What the user is told of an outcome: a message box (none: only the status line, where the
    // error router's box or window told it) and the status line.
    struct Told {
        QString text;
        QString status;
        bool information = false;
    };
    struct Decision {
        Outcome outcome = Outcome::Failed;
        Told told;
    };

    std::optional<Decision> settleEarlier();
    Decision write();
    bool connectionUp();
    Decision update();
    Decision commit();
    Decision answerLost(sql::CommitOutcome outcome, const sql::DbError& failure);
    Decision commitRefused(const sql::DbError& failure);
    // Steps 2 and 6 for a save past telling: its rows settle it. `earlier`: an earlier save's, in
    // step 2 (none: this save goes on). `up`: the connection answers.
    std::optional<Decision> settleByRows(bool earlier, bool up);
    std::optional<Ended> endedByRows();
    Decision stopped(const sql::DbError& failure, int row, grid::Buffer buffer, bool reestablished);
    Decision pastTelling(bool earlier, bool reconnected);
    // The connection lost, or, where the check could not re-establish it, the database gone.
    Decision connectionLost(bool reestablished) const;
    Decision refused(const Refusal& refusal, bool earlier = false);
    QString refusedColumn(const sql::DbError& failure) const;
    bool reconnect();
    void forget();
    void changed();

    // The sentences (GridSaveText.cpp).
    QString shortName(int row, grid::Buffer buffer) const;
    void tell(const Told& told);
    // The outcome's words, with those of an earlier save found stored in step 2 (said once).
    Told withEarlierSaved(const Decision& decision, bool changedSince) const;
    Told refusedText(const Refusal& refusal, bool earlier) const;
    Told busyText() const;
    Told connectionLostText(bool reestablished) const;
    Told databaseGoneText(const QString& words) const;
    Told notKnownText(bool reconnected) const;
    Told stillNotKnownText() const;
    Told pastTellingText(bool earlier, bool reconnected) const;
    Told savedAfterLostAnswerText(bool reconnected) const;
    Told savedByRowsText(bool reconnected) const;
    Told notStoredByRowsText(bool reconnected) const;
    Told notCurrentText() const;
    QString keepAdvice() const;
    QString dropAdvice() const;
    static Told failedText();
    void noteEnded(Ended ended);

    u_dw& m_grid;
    RowNamer m_rowName;
    QString m_saveCommand = QStringLiteral("Save");
    QString m_refreshCommand = QStringLiteral("Refresh");
    std::function<void()> m_changed;
    QString m_caption; // of the save under way
    Refusal m_refusal;
    std::unique_ptr<OpenSave> m_open; // the save whose outcome is not known
    Behind m_behind = Behind::No;
    Earlier m_earlier = Earlier::No; // found stored in this save's step 2, not told yet
    QString m_readNote; // how a read ended the open save, for the status line after it
};
