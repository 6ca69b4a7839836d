#pragma once
// The help service. Help files are HTML; the desktop's viewer shows them. "Show the index"
// opens the file; "show topic n" opens it at the anchor "context-n"; a topic whose context is
// null or below 1 shows the index. Where the original chose between its own help engine and
// the operating system's help function (registry value "help" = "win"), both ways open this
// same viewer: callers pass either request here. No help file, a missing one and one that no
// program on the workstation opens are each reported in a message box that names the file and
// says why; the call then answers -1.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace rt {

enum class HelpCommand { Index, Topic };

QUrl helpUrl(const QString& file, HelpCommand command, std::optional<qint32> context);

// 1 when the viewer was asked to open the help, -1 otherwise.
int ShowHelp(const QString& file, HelpCommand command = HelpCommand::Index,
    std::optional<qint32> context = std::nullopt);

// Test seam: replaces the desktop viewer; an empty function restores it.
void setHelpViewer(std::function<bool(const QUrl&)> viewer);

} // namespace rt
