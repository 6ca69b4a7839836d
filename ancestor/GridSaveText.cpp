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
const QString kEarlierSavedByRows
    = QStringLiteral("Your earlier changes were saved: the database was restarted while it stored them, and "
                     "the rows it holds now are as they were saved.");
const QString kNotSaved = QStringLiteral(", so none of your changes were saved.");

QString connectionState(bool reconnected)
{
    return reconnected ? QStringLiteral("The connection has been re-established.")
                       : QStringLiteral("The connection is re-established at your next action, once the "
                                        "database answers.");
}

} // namespace

// Without a row-name callback, the row number stands alone, e.g. row 3 gives "Row 3"; with one,
// only its name part is used, never its words.
QString GridSave::shortName(int row, grid::Buffer buffer) const
{
    if (m_rowName)
        return m_rowName(m_grid.engine(), row, buffer).name;
    return QStringLiteral("Row %1").arg(row);
}

// Same as shortName, plus the callback's trimmed words in parentheses, passed through
// rt::isolated; e.g. name "Order 12" and words " Smith " give "Order 12 (Smith)" with the words
// isolated. Empty or blank words leave the bare name.
QString GridSave::named(int row, grid::Buffer buffer) const
{
    if (!m_rowName)
        return shortName(row, buffer);
    // The callback is called once here, so name and words come from one lookup of the same row and
    // buffer.
    const RowName name = m_rowName(m_grid.engine(), row, buffer);
    const QString words = name.words.trimmed();
    return words.isEmpty() ? name.name : name.name + QStringLiteral(" (") + rt::isolated(words) + u')';
}

void GridSave::tell(const Told& told)
{
    // Nothing to tell (saved): the grid's own word stays on the status line.
    if (told.status.isEmpty() && told.text.isEmpty())
        return;
    // The status line says it while the box is up, and stays so once it is gone.
    showFrameMicrohelp(told.status);
    // A Told with a status but no text, as from failedText or a re-established connection, stops
    // here with only the status line changed.
    if (told.text.isEmpty())
        return;
    // The global flag is raised for exactly as long as the modal MessageBox call runs and lowered
    // once it returns.
    g_messagebox_open = true;
    // The information flag picks the icon; every Told that leaves it unset gets the exclamation
    // icon.
    rt::MessageBox(m_caption, told.text, told.information ? rt::Icon::Information : rt::Icon::Exclamation,
        rt::Buttons::OK);
    g_messagebox_open = false;
}

// Prefixes what became of the earlier, unsettled save to the new decision's message, keeping the
// decision's status line and icon choice.
GridSave::Told GridSave::withEarlierSaved(const Decision& decision, bool changedSince) const
{
    // Rows behind that save: what is said of them says what became of it.
    if (m_earlier == Earlier::No || decision.outcome == Outcome::RowsNotCurrent)
        return decision.told;
    // Confirmed means the database said so when asked again; any other non-No value means the rows
    // read back matched, which gets the by-rows wording.
    const QString earlier = m_earlier == Earlier::Confirmed ? kEarlierSaved : kEarlierSavedByRows;
    // The earlier sentence and the decision's text are separated by a blank line (two CRLFs).
    if (!decision.told.text.isEmpty())
        return { earlier + QStringLiteral("\r\n\r\n") + decision.told.text, decision.told.status,
            decision.told.information };
    // Nothing else to tell: a box of its own, which says whether what was changed since was
    // stored now too.
    if (changedSince && decision.outcome == Outcome::Saved)
        return { earlier + QStringLiteral(" What you changed since was saved now as well."),
            QStringLiteral("Your earlier changes and those made since were saved."), true };
    return { earlier, QStringLiteral("Your earlier changes were saved."), true };
}

// Builds the message and status line for a refusal. RowChanged and RowHeld return from the switch;
// ValueRefused falls through to the code after it, which splits on whether a row is named.
GridSave::Told GridSave::refusedText(const Refusal& refusal, bool earlier) const
{
    const int row = refusal.row;
    const grid::Buffer buffer = refusal.buffer;
    // simplified collapses the database's whitespace and line breaks to single spaces before the
    // text is isolated inside the sentence.
    const QString reason = rt::isolated(refusal.text.simplified());
    // Appended only to the RowChanged messages; the other reasons advise saving again instead of
    // refreshing.
    const QString changeAdvice = QStringLiteral("\r\n\r\nYour changes are still shown. ") + m_refreshCommand
        + QStringLiteral(" shows what is stored now: answer No when it asks to save your changes (they are "
                         "dropped then), or Cancel to keep them on the screen.");
    switch (refusal.reason) {
    case Reason::RowChanged:
        // The save's outcome is unknown here. Row 0 means no single row is known, so a generic
        // subject replaces the row name; earlier switches the wording to the previous save and
        // adds that nothing was saved now.
        if (refusal.pastTelling) {
            const QString which = row > 0 ? named(row, buffer) : QStringLiteral("A row you changed");
            return { which
                    + QStringLiteral(" was changed or removed by another user after this window read it, and "
                                     "the database was restarted while it was storing your ")
                    + (earlier ? QStringLiteral("earlier changes") : QStringLiteral("changes"))
                    + QStringLiteral(", so whether they were saved cannot be told.")
                    + (earlier ? QStringLiteral(" Nothing was saved now.") : QString()) + changeAdvice,
                (row > 0 ? shortName(row, buffer) : QStringLiteral("A row you changed"))
                    + QStringLiteral(
                        " was changed by another user; whether your changes were saved cannot be "
                        "told.") };
        }
        // Row changed or removed by another user, outcome known: nothing was saved.
        return { named(row, buffer)
                + QStringLiteral(" was changed or removed by another user after this window read it")
                + kNotSaved + changeAdvice,
            shortName(row, buffer)
                + QStringLiteral(" was changed by another user; your changes were not saved.") };
    case Reason::RowHeld:
        // Another workstation holds the row; the advice names the window's own save command rather
        // than a refresh.
        return { named(row, buffer)
                + QStringLiteral(" is held by another workstation that is saving changes of its own")
                + kNotSaved
                + QStringLiteral("\r\n\r\nYour changes are still shown: try again in a moment, with ")
                + m_saveCommand + u'.',
            shortName(row, buffer)
                + QStringLiteral(" is held by another workstation; your changes were not saved. Try again in "
                                 "a moment.") };
    case Reason::ValueRefused:
        break;
    }
    if (row == 0) {
        // Refused at the COMMIT, where a rule of the table checked the changes as a whole.
        return { QStringLiteral("The database refused your changes as it was storing them, so none of them "
                                "were saved. It said: ")
                + reason
                + QStringLiteral(
                    "\r\n\r\nYour changes are still shown: change what it names and save again."),
            QStringLiteral("The database refused your changes; change what it names and save again.") };
    }
    // No column gives no label; otherwise the grid's label for the column is trimmed, and a blank
    // label also falls back to "a value of".
    const QString label = refusal.column.isEmpty() ? QString() : rt::Trim(m_grid.columnLabel(refusal.column));
    return { QStringLiteral("The database refused ")
            + (label.isEmpty() ? QStringLiteral("a value of ") : QStringLiteral("the %1 of ").arg(label))
            + named(row, buffer) + kNotSaved.chopped(1) + QStringLiteral(". It said: ") + reason
            + QStringLiteral("\r\n\r\nYour changes are still shown: change the value and save again."),
        (label.isEmpty() ? QStringLiteral("A value of %1").arg(shortName(row, buffer))
                         : QStringLiteral("The %1 of %2").arg(label, shortName(row, buffer)))
            + QStringLiteral(" was refused; change it and save again.") };
}

GridSave::Told GridSave::busyText() const
{
    // Same shape as the RowHeld message, but no row is named.
    return { QStringLiteral("Another workstation is saving changes of its own and holds what this save needs")
            + kNotSaved + QStringLiteral("\r\n\r\nYour changes are still shown: try again in a moment, with ")
            + m_saveCommand + u'.',
        QStringLiteral("Another workstation holds what this save needs; your changes were not saved. Try "
                       "again in a moment.") };
}

GridSave::Told GridSave::connectionLostText(bool reestablished) const
{
    // The connection check has said so in its box, asking to retry.
    if (reestablished)
        return { QString(),
            QStringLiteral("Your changes were not saved: the connection to the database was lost and is "
                           "back. They are still shown; save them again.") };
    const grid::DataGrid& g = m_grid.engine();
    // With no modified and no deleted rows in the grid, the message says there was nothing to lose
    // and always reports the connection as not back yet.
    if (g.ModifiedCount() == 0 && g.DeletedCount() == 0)
        return { QStringLiteral("The connection to the database was lost and is not back yet. There were no "
                                "changes to save.\r\n\r\n")
                + connectionState(false),
            QStringLiteral("The connection to the database was lost and is not back yet; there were no "
                           "changes to save.") };
    return { QStringLiteral("The connection to the database was lost") + kNotSaved
            + QStringLiteral("\r\n\r\nYour changes are still shown: save them again, with ") + m_saveCommand
            + QStringLiteral(", once the database answers."),
        QStringLiteral("Your changes were not saved: the connection to the database was lost. They are still "
                       "shown; save them again once the database answers.") };
}

GridSave::Told GridSave::databaseGoneText(const QString& words) const
{
    // Trailing periods are stripped so that kNotSaved's leading comma or the no-changes sentence
    // joins cleanly; e.g. "Database file replaced.." becomes "Database file replaced, so none of
    // your changes were saved.".
    QString what = words.trimmed();
    while (what.endsWith(u'.'))
        what.chop(1);
    // A blank text from the caller, or one made only of periods, falls back to a fixed
    // description.
    if (what.isEmpty())
        what = QStringLiteral("The database was deleted, replaced or dropped while in use");
    const grid::DataGrid& g = m_grid.engine();
    // Changes count as pending when any row is modified or deleted; that one flag picks the
    // wording of both the box and the status line.
    const bool changes = g.ModifiedCount() > 0 || g.DeletedCount() > 0;
    return { what + (changes ? kNotSaved : QStringLiteral(". There were no changes to save."))
            + QStringLiteral(
                "\r\n\r\nNo save can store anything while the program runs on a database that is "
                "gone.")
            + (changes ? QStringLiteral(" Your changes are still shown.") : QString()),
        changes
            ? QStringLiteral("Your changes were not saved: the database is gone, and no save can store them "
                             "while the program runs.")
            : QStringLiteral("The database is gone; no save can store anything while the program runs.") };
}

// Which answer keeps what, while a save's outcome is open: the refresh's question answered No drops
// changes that may not be stored.
QString GridSave::keepAdvice() const
{
    // arg binds to the last literal only, so it fills the %1 there with the refresh command's
    // name, while the save command is joined unformatted.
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
    // Here arg applies to the whole sentence, which holds a single %1.
    return QStringLiteral("Your changes are still shown. %1 shows what the database holds: when it asks "
                          "whether to save your changes, answer No, and change again what the rows it "
                          "shows lack (the changes shown are dropped then, whether or not they were "
                          "stored). Yes or Cancel keeps them on the screen and reads nothing.")
        .arg(m_refreshCommand);
}

GridSave::Told GridSave::notKnownText(bool reconnected) const
{
    // The connection sentence depends on reconnected; the keep advice follows after a blank line,
    // and the status line is the shared not-known text.
    return { QStringLiteral("The connection to the database was lost before the database could say whether "
                            "it saved your changes, so it is not yet known whether they were saved. ")
            + connectionState(reconnected) + QStringLiteral("\r\n\r\n") + keepAdvice(),
        kNotKnownStatus };
}

GridSave::Told GridSave::stillNotKnownText() const
{
    // Used when asking again about an earlier save still gives no answer; no connection state is
    // added, since nothing was sent now.
    return { QStringLiteral("It is still not known whether your earlier changes were saved: the database has "
                            "not finished with them yet, or cannot be asked. Nothing was saved now.\r\n\r\n")
            + keepAdvice(),
        kNotKnownStatus };
}

GridSave::Told GridSave::pastTellingText(bool earlier, bool reconnected) const
{
    // The + binds tighter than the conditional, so the connection state is appended only to the
    // current-save wording; the earlier-save wording ends with "Nothing was saved now." instead.
    const QString what = earlier
        ? QStringLiteral(
            "The database was restarted while it was storing your earlier changes, and it cannot "
            "tell whether it stored them. Nothing was saved now.")
        : QStringLiteral("The database was restarted while it was storing your changes, and it cannot tell "
                         "whether it stored them. ")
            + connectionState(reconnected);
    // Both cases end with the drop advice, since only reading the rows again shows what was
    // stored.
    return { what + QStringLiteral("\r\n\r\n") + dropAdvice(),
        QStringLiteral("The database was restarted as it stored your changes and cannot tell whether it did; "
                       "they are still shown.") };
}

GridSave::Told GridSave::savedAfterLostAnswerText(bool reconnected) const
{
    // The third member is true, so tell shows the information icon for this success.
    return { QStringLiteral("Your changes were saved.\r\n\r\nThe connection to the database was lost before "
                            "the database confirmed the save; asked again, it confirmed it. ")
            + connectionState(reconnected),
        QStringLiteral("Your changes were saved."), true };
}

GridSave::Told GridSave::savedByRowsText(bool reconnected) const
{
    // Success judged from the rows read back rather than from a confirmation; also shown with the
    // information icon.
    return { QStringLiteral("Your changes were saved.\r\n\r\nThe database was restarted before it confirmed "
                            "the save; the rows it holds now are as they were saved. ")
            + connectionState(reconnected),
        QStringLiteral("Your changes were saved."), true };
}

GridSave::Told GridSave::notStoredByRowsText(bool reconnected) const
{
    // Unlike pastTellingText, the rows read back prove nothing was stored, so saving again is
    // advised instead of refreshing.
    return { QStringLiteral("The database was restarted while it was storing your changes, and it did not "
                            "store them: the rows it holds are as this window read them, so none of your "
                            "changes were saved. ")
            + connectionState(reconnected)
            + QStringLiteral("\r\n\r\nYour changes are still shown: save them again, with ") + m_saveCommand
            + (reconnected ? QStringLiteral(".") : QStringLiteral(", once the database answers.")),
        QStringLiteral("Your changes were not saved: the database was restarted as it stored them. They are "
                       "still shown; save them again.") };
}

GridSave::Told GridSave::notCurrentText() const
{
    // Shared opening of both messages; each appends its own ending after "answer No: ".
    const QString advice = QStringLiteral("\r\n\r\n") + m_refreshCommand
        + QStringLiteral(" shows what is stored now. When it asks whether to save your changes, answer No: ");
    // Maybe means the earlier save's outcome could not be told, so the dropped changes may include
    // stored ones. Every other m_behind value gets the wording that the earlier save was stored.
    if (m_behind == Behind::Maybe)
        return { QStringLiteral(
                     "Your earlier changes may have been saved: the database was restarted while it "
                     "stored them and cannot tell. The rows shown may not be current, so nothing "
                     "was saved now.")
                + advice
                + QStringLiteral("the changes shown are dropped then, whether or not they were stored, to be "
                                 "changed again where the rows it shows lack them."),
            QStringLiteral("The rows shown may not be current; nothing was saved.") };
    return { QStringLiteral("Your earlier changes were saved, after this window read the rows it shows, so "
                            "those rows are not current. Nothing was saved now.")
            + advice
            + QStringLiteral(
                "what you changed since is dropped then, to be changed again on the rows it shows."),
        kNotCurrentStatus };
}

// How a read ended the open save, said on the status line after it.
void GridSave::noteEnded(Ended ended)
{
    // m_readNote is what status shows once nothing is unsettled or behind; each case replaces the
    // previous note.
    switch (ended) {
    case Ended::Stored:
        m_readNote = QStringLiteral("Your earlier changes were saved; the rows shown hold them.");
        return;
    case Ended::NotStored:
        m_readNote = QStringLiteral(
            "Your earlier changes were not saved; the rows shown are what the database holds.");
        return;
    case Ended::ChangedByAnother:
        m_readNote = QStringLiteral("Another user changed the rows of your earlier changes, so whether they "
                                    "were saved cannot be told; the rows shown are what the database holds.");
        return;
    case Ended::PastTelling:
        m_readNote
            = QStringLiteral("The database was restarted while it stored your earlier changes and cannot "
                             "tell whether it did; the rows shown are what it holds.");
        return;
    }
}

GridSave::Told GridSave::failedText()
{
    // Text is empty, so tell puts this on the status line without a box.
    return { QString(), QStringLiteral("Your changes were not saved; they are still shown.") };
}

QString GridSave::titleNote() const
{
    // An unsettled save outranks m_behind: while it lasts, the behind state is not mentioned.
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
    // Behind::No, or any value not listed, adds nothing.
    return QString();
}

QString GridSave::status() const
{
    // The rows may have been read again since, the changes dropped: nothing is said of them here.
    if (unsettled())
        return QStringLiteral("It is not yet known whether your last save was stored.");
    // Same order as titleNote: unsettled, then behind, then the note left by the last read.
    switch (m_behind) {
    case Behind::Yes:
        return QStringLiteral("The rows shown are older than your last save.");
    case Behind::Maybe:
        return QStringLiteral("The rows shown may be older than your last save.");
    case Behind::No:
        break;
    }
    // "Ready" is shown until noteEnded has set a note.
    return m_readNote.isEmpty() ? QStringLiteral("Ready") : m_readNote;
}
