/*
 * Builds the runner path and the macro file path under the given folder, or marks the command
 * refused before building either of them.
 */
#include "ancestor/frame/MacroCommand_p.h"

MacroCommand macroCommand(const QString& folder, const QString& name)
{
    MacroCommand command;
    if (name.contains(u'/') || name.contains(u'\\')) {
        command.refused = true;
        return command;
    }
    command.program = folder + QStringLiteral("/cognos/BI97/runmac32.exe");
    command.macroFile = folder + QStringLiteral("/cognos/macros/") + name + QStringLiteral(".mcx");
    return command;
}
