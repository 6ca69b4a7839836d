#pragma once
// Context help of the child, popup and response window ancestors and of the sheet (their ue_help,
// raised by F1 and by Help buttons):
// - unless g_help_enabled is TRUE, a message box captioned with the window's title says that help
//   is not available and why (turned off for the application); nothing is opened;
// - a help context that is null or below 1 shows the help file's index, without reading the
//   registry;
// - otherwise the registry value "help" of g_registry_root + "\system" is read, afresh on every
//   request: exactly "win" (letter case counts) asks the operating system's help engine for the
//   topic of the context (its show-topic command 1), anything else, a missing
//   value or a registry that cannot be read asks the run time's help viewer for that topic.
// Both help engines are the platform's help service here (rt::ShowHelp), which opens the topic's
// anchor in the desktop's viewer; neither outcome is looked at.

#include "platform/core/Nullable.h"

#include <QString>
#include <functional>

enum class HelpRoute { None, Index, Topic, SystemHelpEngine };

// The rule alone; helpSetting is asked only when the rule gets to the registry.
HelpRoute helpRoute(
    rt::Nullable<bool> enabled, rt::Nullable<qint32> context, const std::function<QString()>& helpSetting);

// The registry value "help" of the "system" section, "" when missing or unreadable.
QString registryHelpSetting();

void showWindowHelp(rt::Nullable<qint32> context, const QString& caption);

// The message of help that is switched off.
void showHelpUnavailable(const QString& caption);

// The help file's contents page (the what's-new notice's "Show me"), with help switched off said
// as above.
void showHelpContents(const QString& caption);
