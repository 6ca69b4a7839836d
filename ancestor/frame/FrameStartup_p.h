#pragma once
// The frame's start-up settings: its title, the install folder and the four feature switches.
//
// Title: prefix + g_app_name by application type (19: none; 21, 22: "Sallowmere "; any other,
// null included: "Quorvanta "); an empty name leaves the title as it is.
// Install folder: the registry's "system"/"path" when that folder exists; else the INI file's
// "system"/"path" when that one exists, else the registry's text stays. The fall-back is explained
// in one level-"2" line; nothing is shown.
// Switches: the four registry values are read in turn into one text that a missing value leaves as
// it was (so a missing reports state repeats the fax state): fax and reports are on only for a
// trimmed "1"; impromptu reports and auto refresh are off only for exactly "0".

#include "platform/core/Nullable.h"

#include <QString>

QString frameTitle(const QString& currentTitle, const QString& appName, const rt::Nullable<qint32>& appType);

// The folder to use and the line that explains a fall-back ("" when the registry's folder exists).
struct InstallFolder {
    QString path;
    QString message;
};
InstallFolder chooseInstallFolder(
    const QString& registryPath, bool registryPathExists, const QString& iniPath, bool iniPathExists);

// Reads the install folder into g_app_path and the switches into g_fax_enabled, g_reports_enabled,
// g_impromptu_reports and g_auto_refresh from the registry below g_registry_root and g_ini_file.
void readInstallFolderAndSwitches();
