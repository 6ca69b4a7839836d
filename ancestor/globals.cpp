#include "ancestor/globals.h"

#include "ancestor/u_scanner.h"

std::unique_ptr<u_scanner> g_scanner_decoder;

rt::Nullable<bool> g_scanner_switch_1;
rt::Nullable<bool> g_scanner_switch_2;

rt::Nullable<bool> g_help_enabled;
QString g_help_file;

rt::Nullable<QString> g_window_title;

bool g_auto_refresh = false;
