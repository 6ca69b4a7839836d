// EntryWait: what waits for an entry kept in its cell, and the message that says so (EntryWait.h).
#include "ancestor/EntryWait.h"

#include "ancestor/GridSave.h"
#include "ancestor/u_dw.h"
#include "util/globals.h"

#include "platform/core/HiddenControls.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>

#include <optional>

namespace {

// What runs (EntryWait::Runs): a step of the window, or else the command of the menus named.
struct WaitingCommand {
    // set marks that a Runs owns the record; when a step is present, waiting() uses it in place of
    // command.
    bool set = false;
    std::optional<EntryWait::Step> step;
    QString command;
};
// One record for the whole program, shared by every Runs and every EntryWait.
WaitingCommand g_waitingCommand;

QString entryText(const QWidget* entry)
{
    // Only line edits and combo boxes yield text; any other editor gives an empty string to
    // putRight's check.
    if (const auto* line = qobject_cast<const QLineEdit*>(entry))
        return line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(entry))
        return combo->currentText();
    return {};
}

} // namespace

EntryWait::Runs::Runs(const QString& command)
    : m_first(!g_waitingCommand.set)
{
    // Only the outermost Runs fills the record; a nested one finds set already true and leaves the
    // record alone.
    if (m_first)
        g_waitingCommand = { true, std::nullopt, command };
}

EntryWait::Runs::Runs(Step step)
    : m_first(!g_waitingCommand.set)
{
    if (m_first)
        g_waitingCommand = { true, step, QString() };
}

EntryWait::Runs::~Runs()
{
    // Only the Runs that filled the record clears it, so a nested Runs ending first does not erase
    // the outer command.
    if (m_first)
        g_waitingCommand = {};
}

bool EntryWait::tell(const QString& caption) const
{
    QWidget* entry = m_grid.currentEditor();
    // With no open, visible editor there is no kept entry, so nothing is shown.
    if (!entry || entry->isHidden())
        return false;
    const int row = m_grid.GetRow();
    const QString label = rt::Trim(m_grid.columnLabel(m_grid.GetColumnName()));
    g_messagebox_open = true;
    rt::MessageBox(caption,
        QStringLiteral("%1 waits for the %2 being typed for %3: the entry was not taken, and it stays in "
                       "its cell.\r\n\r\n%4, or give it up with Escape (what the cell held before shows "
                       "again), then try again. %5")
            .arg(
                waiting(), label, m_grid.gridSave().named(row, grid::Buffer::Primary), putRight(), notDone()),
        rt::Icon::Exclamation, rt::Buttons::OK);
    g_messagebox_open = false;
    // After the box closes, focus returns only if the same editor is still the grid's current one.
    if (m_grid.currentEditor() == entry)
        entry->setFocus();
    return true;
}

QString EntryWait::waiting() const
{
    // With no Runs alive, the message opens with "This".
    if (!g_waitingCommand.set)
        return QStringLiteral("This");
    if (!g_waitingCommand.step)
        return g_waitingCommand.command;
    switch (*g_waitingCommand.step) {
    case Step::Save:
        return m_grid.gridSave().saveCommand();
    case Step::Close:
        return QStringLiteral("Closing the window");
    }
    return {};
}

QString EntryWait::notDone() const
{
    // A close is answered before the grid is looked at; for a save or a refresh, any modified or
    // deleted rows choose the longer sentence.
    if (g_waitingCommand.step == Step::Close)
        return QStringLiteral("The window was not closed.");
    const grid::DataGrid& g = m_grid.engine();
    const bool changes = g.ModifiedCount() > 0 || g.DeletedCount() > 0;
    const QString command = waiting();
    // The match is by name against the grid's save and refresh commands, so a menu command with
    // the same name as the save command counts as the save.
    if (command == m_grid.gridSave().saveCommand())
        return changes ? QStringLiteral("Nothing was saved meanwhile, not even the changes made before.")
                       : QStringLiteral("Nothing was saved meanwhile.");
    if (command == m_grid.gridSave().refreshCommand())
        return changes
            ? QStringLiteral("Nothing was read meanwhile: the rows and your changes stay as they are.")
            : QStringLiteral("Nothing was read meanwhile: the rows stay as they are.");
    return QStringLiteral("Nothing was done meanwhile.");
}

// What the user does with the entry to have it taken.
QString EntryWait::putRight() const
{
    const QString text = entryText(m_grid.currentEditor());
    // The entry is checked again at the current row and column to choose the advice; only TooLong
    // and HiddenControl get advice of their own.
    switch (m_grid.engine().checkEntry(m_grid.GetRow(), m_grid.GetColumn(), text).check) {
    case grid::DataGrid::EntryCheck::TooLong:
        return QStringLiteral("Shorten it");
    case grid::DataGrid::EntryCheck::HiddenControl: {
        return QStringLiteral("It holds %1, which a cell does not take: take %2 out")
            .arg(rt::hiddenControlsPlaced(text),
                rt::hiddenControlCount(text) == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }
    case grid::DataGrid::EntryCheck::Taken:
    case grid::DataGrid::EntryCheck::NotConverted:
    case grid::DataGrid::EntryCheck::RuleFailed:
        break;
    }
    return QStringLiteral("Put it right");
}
