/*
 * Defines the application-wide globals with their starting values: every rt::Nullable starts null,
 * each QString starts empty and each QPointer starts null, and the plain flags start false except
 * g_impromptu_reports, which starts true.
 */
#include "ancestor/globals.h"

#include "ancestor/u_scanner.h"
#include "platform/window/Window.h"

std::unique_ptr<u_scanner> g_scanner_decoder;

rt::Nullable<bool> g_scanner_switch_1;
rt::Nullable<bool> g_scanner_switch_2;

rt::Nullable<bool> g_help_enabled;
QString g_help_file;

rt::Nullable<QString> g_window_title;

rt::Nullable<bool> g_show_startup_window;
QPointer<rt::Window> g_startup_window;
QString g_app_title;
QString g_app_display_name;
QString g_startup_parameter;
bool g_fax_enabled = false;
bool g_reports_enabled = false;
// This is the one feature switch that starts on.
bool g_impromptu_reports = true;
bool g_auto_refresh = false;
bool g_connect_flag = false;
bool g_startup_flag = false;
bool g_db_connected = false;
qint32 g_display_terminal_user = 0;
rt::Nullable<bool> g_login_as_sheet;
QString g_login_sheet_class;
QPointer<rt::Window> g_login_sheet;
QPointer<rt::Window> g_login_dialog;
rt::Nullable<bool> g_idle_timed_out;
QString g_after_login_text;

bool g_refresh_busy = false;
bool g_check_connection_on_open = false;
