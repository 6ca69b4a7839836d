#pragma once
// The macro runner's start: the runner <folder>/cognos/BI97/runmac32.exe with one argument, the
// macro file <folder>/cognos/macros/<name>.mcx. Program and argument go to the runner as a list, never
// through a shell, so blanks in the folder or the name reach it as they are. A name that holds a
// folder separator ("/" or "\") could name a file outside the macros folder: it is refused. An empty
// name gives the file ".mcx".

#include <QString>

struct MacroCommand {
    bool refused = false;
    QString program;
    QString macroFile;
};

MacroCommand macroCommand(const QString& folder, const QString& name);
