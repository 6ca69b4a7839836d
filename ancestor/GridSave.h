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
//     status line has said why. One it keeps in its cell besides (a text too long for its column)
//     stops every other action that would apply it as well, and a message names the row and the
//     column that wait for it to be shortened or given up with Escape (tellEntryWaiting, which the
//     sheet ancestor's accept step calls for the window's own actions). Nothing else is done.
//  2. An earlier save whose outcome was not known (its COMMIT's answer was lost) is asked about
//     again. Stored: the rows it wrote count as saved, what was changed since stays a change and
//     is written now. Not stored: this save writes it all again. Still not known: nothing is
//     written (NotKnown). Stored after the rows shown were read again: the rows are behind the
//     window's own save.
//  3. Nothing changed: nothing is written (Saved). Changes on rows behind the window's own save:
//     this save and every later one say so and write nothing (RowsNotCurrent) until the rows are
//     read again, rather than take that save for another user's change.
//  4. The connection. One known lost (a statement met the loss and it was told then: the error
//     router's box or window, or a message of this step) is re-established first, without a word,
//     so that the save after the database answers again stores. When it cannot be re-established:
//     ConnectionLost.
//  5. Update: the rows are written (Update(false)). What stops it at the database is watched
//     (SaveRefusalWatch_p.h); the grid's database-error event runs whole, its rollback among it, so
//     that nothing of the save is stored.
//  6. COMMIT (platform/sql/CommitOutcome.h). Stored: the rows count as saved (Saved). Its answer
//     lost and, asked on a new connection, stored: SavedAfterLostAnswer. Not known yet: NotKnown,
//     and step 2 of the next save asks again. Refused: by its kind, as an Update's refusal.
// What stops a save, by the kind of failure the database layer decided (DbErrorKind.h):
//  - Refused: the user's data, refusal() says which row and column. Another user changed or
//    removed the row since it was read (RowChanged); the database refused a value of the row
//    (ValueRefused, its column where the database's text names one), or refused the changes at the
//    COMMIT, where a rule of the table checked them (row 0); another workstation holds the row for
//    a change of its own longer than the lock wait (RowHeld; a server holds rows).
//  - Busy: another workstation holds what the save needs, not one row (the embedded database's
//    file as a whole, or a lock met at the COMMIT): try again in a moment.
//  - ConnectionLost: the connection check behind the report re-established it and said so in its
//    box; or it could not, and a message says that the connection was lost and to save again once
//    the database answers.
//  - Failed: anything else. The error window told it, as it tells every database error.
// In each of these cases nothing of the save is stored and the changes stay on the screen (the
// statuses are reset only once the COMMIT went through); a message box says what happened and how
// to go on, and the frame's status line says it in one line. The refusals and failures told here
// are logged as the error router's reporter logs a failed statement (f_sqlerror_log, or the
// signalled error's entry).
//
// While a save's outcome is not known, or the rows shown are behind the window's own save, the
// grid says so: in place of "Ready" on the status line (status()), and in its window's title
// (titleNote(), which the sheet ancestor shows beside the row count; onChange tells it when the
// note changes). The not-known message says which answer of the window's refresh keeps the
// changes: saving again keeps every change shown, and a refresh answered No drops them.
// On SQLite every COMMIT has its answer: no save's outcome is ever open there.
// Single GUI thread. Nothing here throws.

#include "platform/grid/DataGrid.h"
#include "platform/sql/CommitOutcome.h"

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
        NotKnown,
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
        QString column; // the grid column the database's text names, if exactly one
        QString text; // the database's own words
    };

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
    // The window's commands that save and that read the rows again ("Save", "Refresh" unless set).
    void setCommands(const QString& save, const QString& refresh);
    // Told when titleNote() changes.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

    Outcome save(const QString& caption);
    // What stopped the last save that was Refused.
    const Refusal& refusal() const { return m_refusal; }

    // The grid's open entry was refused and stays in its cell: says which row and column wait for
    // it (a message box with the caption) and answers true; else false, saying nothing.
    bool tellEntryWaiting(const QString& caption);

    // The grid reads its rows: as the read starts, and once it ended well (u_dw).
    void readStarts();
    void rowsRead();

    // A save whose outcome is not known yet.
    bool unsettled() const { return m_open != nullptr; }
    // The rows shown were read before the window's own save was stored.
    bool behind() const { return m_behind; }
    // What the title adds while a save is open or the rows are behind it ("" otherwise).
    QString titleNote() const;
    // The status line's word when the grid is done with a read or a write: "Ready", or why not.
    QString status() const;

private:
    struct OpenSave;

    std::optional<Outcome> settleEarlier();
    bool connectionUp();
    Outcome update();
    Outcome commit();
    Outcome refused(const Refusal& refusal);
    Outcome connectionLost(bool reestablished);
    Outcome commitFailed();
    bool reconnect();
    void forget();
    void changed();

    // The sentences (GridSaveText.cpp).
    QString named(int row, grid::Buffer buffer) const;
    QString shortName(int row, grid::Buffer buffer) const;
    void tell(const QString& text, const QString& status, bool information = false) const;
    void tellRefused(const Refusal& refusal);
    void tellBusy() const;
    void tellConnectionLost(bool reestablished) const;
    void tellNotKnown(bool reconnected) const;
    void tellStillNotKnown() const;
    void tellSavedAfterLostAnswer(bool reconnected) const;
    void tellNotCurrent() const;
    void tellEarlierSaved() const;
    QString keepAdvice() const;
    void tellFailed() const;

    u_dw& m_grid;
    RowNamer m_rowName;
    QString m_saveCommand = QStringLiteral("Save");
    QString m_refreshCommand = QStringLiteral("Refresh");
    std::function<void()> m_changed;
    QString m_caption; // of the save under way
    Refusal m_refusal;
    std::unique_ptr<OpenSave> m_open; // the save whose outcome is not known
    bool m_behind = false;
};
