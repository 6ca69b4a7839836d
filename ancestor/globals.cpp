#include "ancestor/globals.h"

rt::Nullable<bool> g_scanner_switch_1;
rt::Nullable<bool> g_scanner_switch_2;

rt::Nullable<bool> g_help_enabled;
QString g_help_file;
