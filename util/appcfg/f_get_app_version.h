#pragma once
// f_get_app_version: the version text of the running application, from the first source that
// gives one: the program's file version (trimmed); else the folder after the application's name
// in the install folder (g_app_path holding ...\<g_app_name>\<version>, the name found without
// regard to letter case); else s_version of row 1 of the built-in data object dtb_x_appinfo (a
// leading "Version:" of any case removed, trimmed). "" when none gives one. Each call is logged at
// level "2" (text log only): g_app_name + " Version: " + the version.
//
// The install folder may be written with "\" or "/": the version folder starts behind the first
// separator of either kind after the name.

#include <QString>

QString f_get_app_version();
