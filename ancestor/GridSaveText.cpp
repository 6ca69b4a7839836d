// GridSave: what its user is told of a save (GridSave.h), in the window's caption, with the
// window's own names of its rows and commands. Every message box has a line on the frame's status
// line beside it, which stays once the box is gone.
#include "ancestor/FrameMicrohelp.h"
#include "ancestor/GridSave.h"
#include "ancestor/u_dw.h"
#include "util/globals.h"

#include "platform/core/QuotedText.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/MessageBox.h"

#include <utility>

namespace {

const QString kNotKnownStatus
    = QStringLiteral("It is not yet known whether your changes were saved; they are still shown.");
const QString kNotCurrentStatus = QStringLiteral("The rows shown are not current; nothing was saved.");
const QString kEarlierSaved = QStringLiteral(
    "Your earlier changes were saved: asked again, the database confirmed that it stored them.");
const QString kNotSaved = QStringLiteral(", so none of your changes were saved.");

QString connectionState(bool reconnected)
{
    return reconnected ? QStringLiteral("The connection has been re-established.")
                       : QStringLiteral("The connection is re-established at your next action, once the "
                                        "database answers.");
}

} // namespace

QString GridSave::shortName(int row, grid::Buffer buffer) const
{
    if (m_rowName)
        return m_rowName(m_grid.engine(), row, buffer).name;
    return QStringLiteral("Row %1").arg(row);
}

QString GridSave::named(int row, grid::Buffer buffer) const
{
    if (!m_rowName)
        return shortName(row, buffer);
    const RowName name = m_rowName(m_grid.engine(), row, buffer);
    const QString words = name.words.trimmed();
    return words.isEmpty() ? name.name : name.name + QStringLiteral(" (") + rt::isolated(words) + u')';
}

void GridSave::tell(const QString& text, const QString& status, bool information)
{
    // The status line says it while the box is up, and stays so once it is gone.
    showFrameMicrohelp(status);
    // Found stored in step 2: said once, first in the box of what became of this save.
    const QString earlier
        = std::exchange(m_earlierSaved, false) ? kEarlierSaved + QStringLiteral("\r\n\r\n") : QString();
    g_messagebox_open = true;
    rt::MessageBox(m_caption, earlier + text, information ? rt::Icon::Information : rt::Icon::Exclamation,
        rt::Buttons::OK);
    g_messagebox_open = false;
}

void GridSave::tellRefused(const Refusal& refusal)
{
    const int row = refusal.row;
    const grid::Buffer buffer = refusal.buffer;
    const QString reason = rt::isolated(refusal.text.simplified());
    switch (refusal.reason) {
    case Reason::RowChanged:
        tell(named(row, buffer)
                + QStringLiteral(" was changed or removed by another user after this window read it")
                + kNotSaved + QStringLiteral("\r\n\r\nYour changes are still shown. ") + m_refreshCommand
                + QStringLiteral(" shows what is stored now: answer No when it asks to save your changes "
                                 "(they are dropped then), or Cancel to keep them on the screen."),
            shortName(row, buffer)
                + QStringLiteral(" was changed by another user; your changes were not saved."));
        return;
    case Reason::RowHeld:
        tell(named(row, buffer)
                + QStringLiteral(" is held by another workstation that is saving changes of its own")
                + kNotSaved
                + QStringLiteral("\r\n\r\nYour changes are still shown: try again in a moment, with ")
                + m_saveCommand + u'.',
            shortName(row, buffer)
                + QStringLiteral(" is held by another workstation; your changes were not saved. Try again in "
                                 "a moment."));
        return;
    case Reason::ValueRefused:
        break;
    }
    if (row == 0) {
        // Refused at the COMMIT, where a rule of the table checked the changes as a whole.
        tell(QStringLiteral("The database refused your changes as it was storing them, so none of them were "
                            "saved. It said: ")
                + reason
                + QStringLiteral(
                    "\r\n\r\nYour changes are still shown: change what it names and save again."),
            QStringLiteral("The database refused your changes; change what it names and save again."));
        return;
    }
    const QString label = refusal.column.isEmpty() ? QString() : rt::Trim(m_grid.columnLabel(refusal.column));
    // The refused value is where the user will change it; the grid goes there first, so that the
    // status line keeps what is said of it.
    if (buffer == grid::Buffer::Primary && !refusal.column.isEmpty())
        m_grid.uf_scroll_to_row(
            row, qint16(m_grid.engine().columnNumber(refusal.column)), refusal.column, false);
    tell(QStringLiteral("The database refused ")
            + (label.isEmpty() ? QStringLiteral("a value of ") : QStringLiteral("the %1 of ").arg(label))
            + named(row, buffer) + kNotSaved.chopped(1) + QStringLiteral(". It said: ") + reason
            + QStringLiteral("\r\n\r\nYour changes are still shown: change the value and save again."),
        (label.isEmpty() ? QStringLiteral("A value of %1").arg(shortName(row, buffer))
                         : QStringLiteral("The %1 of %2").arg(label, shortName(row, buffer)))
            + QStringLiteral(" was refused; change it and save again."));
}

void GridSave::tellBusy()
{
    tell(QStringLiteral("Another workstation is saving changes of its own and holds what this save needs")
            + kNotSaved + QStringLiteral("\r\n\r\nYour changes are still shown: try again in a moment, with ")
            + m_saveCommand + u'.',
        QStringLiteral("Another workstation holds what this save needs; your changes were not saved. Try "
                       "again in a moment."));
}

void GridSave::tellConnectionLost(bool reestablished)
{
    // The connection check has said so in its box, asking to retry.
    if (reestablished) {
        showFrameMicrohelp(QStringLiteral("Your changes were not saved: the connection to the database was "
                                          "lost and is back. They are still shown; save them again."));
        return;
    }
    const grid::DataGrid& g = m_grid.engine();
    if (g.ModifiedCount() == 0 && g.DeletedCount() == 0) {
        tell(QStringLiteral(
                 "The connection to the database was lost and is not back yet. There were no changes "
                 "to save.\r\n\r\n")
                + connectionState(false),
            QStringLiteral("The connection to the database was lost and is not back yet; there were no "
                           "changes to save."));
        return;
    }
    tell(QStringLiteral("The connection to the database was lost") + kNotSaved
            + QStringLiteral("\r\n\r\nYour changes are still shown: save them again, with ") + m_saveCommand
            + QStringLiteral(", once the database answers."),
        QStringLiteral("Your changes were not saved: the connection to the database was lost. They are still "
                       "shown; save them again once the database answers."));
}

void GridSave::tellDatabaseGone(const QString& words)
{
    QString what = words.trimmed();
    while (what.endsWith(u'.'))
        what.chop(1);
    if (what.isEmpty())
        what = QStringLiteral("The database was deleted, replaced or dropped while in use");
    const grid::DataGrid& g = m_grid.engine();
    const bool changes = g.ModifiedCount() > 0 || g.DeletedCount() > 0;
    tell(what + (changes ? kNotSaved : QStringLiteral(". There were no changes to save."))
            + QStringLiteral(
                "\r\n\r\nNo save can store anything while the program runs on a database that is "
                "gone.")
            + (changes ? QStringLiteral(" Your changes are still shown.") : QString()),
        changes
            ? QStringLiteral("Your changes were not saved: the database is gone, and no save can store them "
                             "while the program runs.")
            : QStringLiteral("The database is gone; no save can store anything while the program runs."));
}

// Which answer keeps what, while a save's outcome is open: the refresh's question answered No drops
// changes that may not be stored.
QString GridSave::keepAdvice() const
{
    return QStringLiteral("Your changes are still shown. To keep them, save again in a moment, with ")
        + m_saveCommand
        + QStringLiteral(": that first finds out what became of them. If %1 asks whether to save your "
                         "changes, Yes does the same; No shows what the database holds and drops the "
                         "changes shown, whether or not it stored them.")
              .arg(m_refreshCommand);
}

// Which answer keeps what, once a save's outcome is past telling: only the rows read again show it.
QString GridSave::dropAdvice() const
{
    return QStringLiteral("Your changes are still shown. %1 shows what the database holds: when it asks "
                          "whether to save your changes, answer No, and change again what the rows it "
                          "shows lack (the changes shown are dropped then, whether or not they were "
                          "stored). Yes or Cancel keeps them on the screen and reads nothing.")
        .arg(m_refreshCommand);
}

void GridSave::tellNotKnown(bool reconnected)
{
    tell(QStringLiteral("The connection to the database was lost before the database could say whether it "
                        "saved your changes, so it is not yet known whether they were saved. ")
            + connectionState(reconnected) + QStringLiteral("\r\n\r\n") + keepAdvice(),
        kNotKnownStatus);
}

void GridSave::tellStillNotKnown()
{
    tell(QStringLiteral("It is still not known whether your earlier changes were saved: the database has not "
                        "finished with them yet, or cannot be asked. Nothing was saved now.\r\n\r\n")
            + keepAdvice(),
        kNotKnownStatus);
}

void GridSave::tellPastTelling(bool earlier, bool reconnected)
{
    const QString what = earlier
        ? QStringLiteral(
            "The database was restarted while it was storing your earlier changes, and it cannot "
            "tell whether it stored them. Nothing was saved now.")
        : QStringLiteral("The database was restarted while it was storing your changes, and it cannot tell "
                         "whether it stored them. ")
            + connectionState(reconnected);
    tell(what + QStringLiteral("\r\n\r\n") + dropAdvice(),
        QStringLiteral("The database was restarted as it stored your changes and cannot tell whether it did; "
                       "they are still shown."));
}

void GridSave::tellSavedAfterLostAnswer(bool reconnected)
{
    tell(QStringLiteral("Your changes were saved.\r\n\r\nThe connection to the database was lost before the "
                        "database confirmed the save; asked again, it confirmed it. ")
            + connectionState(reconnected),
        QStringLiteral("Your changes were saved."), true);
}

void GridSave::tellNotCurrent()
{
    // This says what became of the earlier save itself.
    m_earlierSaved = false;
    const QString advice = QStringLiteral("\r\n\r\n") + m_refreshCommand
        + QStringLiteral(" shows what is stored now. When it asks whether to save your changes, answer No: ");
    if (m_behind == Behind::Maybe) {
        tell(QStringLiteral("Your earlier changes may have been saved: the database was restarted while it "
                            "stored them and cannot tell. The rows shown may not be current, so nothing was "
                            "saved now.")
                + advice
                + QStringLiteral("the changes shown are dropped then, whether or not they were stored, to be "
                                 "changed again where the rows it shows lack them."),
            QStringLiteral("The rows shown may not be current; nothing was saved."));
        return;
    }
    tell(QStringLiteral("Your earlier changes were saved, after this window read the rows it shows, so those "
                        "rows are not current. Nothing was saved now.")
            + advice
            + QStringLiteral(
                "what you changed since is dropped then, to be changed again on the rows it shows."),
        kNotCurrentStatus);
}

void GridSave::tellEarlierSaved(bool savedSince)
{
    m_earlierSaved = false;
    if (savedSince) {
        tell(kEarlierSaved + QStringLiteral(" What you changed since was saved now as well."),
            QStringLiteral("Your earlier changes and those made since were saved."), true);
        return;
    }
    tell(kEarlierSaved, QStringLiteral("Your earlier changes were saved."), true);
}

// How a read ended the open save, said on the status line after it.
void GridSave::noteEnded(sql::CommitOutcome outcome)
{
    switch (outcome) {
    case sql::CommitOutcome::Committed:
        m_readNote = QStringLiteral("Your earlier changes were saved; the rows shown hold them.");
        return;
    case sql::CommitOutcome::NotCommitted:
        m_readNote = QStringLiteral(
            "Your earlier changes were not saved; the rows shown are what the database holds.");
        return;
    case sql::CommitOutcome::CannotTell:
        m_readNote
            = QStringLiteral("The database was restarted while it stored your earlier changes and cannot "
                             "tell whether it did; the rows shown are what it holds.");
        return;
    case sql::CommitOutcome::NotKnown:
        break;
    }
    m_readNote.clear();
}

void GridSave::tellFailed() const
{
    showFrameMicrohelp(QStringLiteral("Your changes were not saved; they are still shown."));
}

QString GridSave::titleNote() const
{
    if (unsettled())
        return QStringLiteral(" - whether your last save was stored is not known yet");
    switch (m_behind) {
    case Behind::Yes:
        return QStringLiteral(" - the rows shown are older than your last save");
    case Behind::Maybe:
        return QStringLiteral(" - the rows shown may be older than your last save");
    case Behind::No:
        break;
    }
    return QString();
}

QString GridSave::status() const
{
    // The rows may have been read again since, the changes dropped: nothing is said of them here.
    if (unsettled())
        return QStringLiteral("It is not yet known whether your last save was stored.");
    switch (m_behind) {
    case Behind::Yes:
        return QStringLiteral("The rows shown are older than your last save.");
    case Behind::Maybe:
        return QStringLiteral("The rows shown may be older than your last save.");
    case Behind::No:
        break;
    }
    return m_readNote.isEmpty() ? QStringLiteral("Ready") : m_readNote;
}
