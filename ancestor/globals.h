#pragma once
// The application globals of the ancestor library. The applications set them; the control and
// window ancestors only read them. Values that may be null in the applications are rt::Nullable:
// the controls count a null switch as off; the decoder itself stops only on an explicit FALSE.
// The frame window the microhelp goes to is util's g_frame (util/globals.h).

#include "platform/core/Nullable.h"
#include "util/globals.h" // g_login_access_key and g_user_id, shared with the login windows

#include <QPointer>
#include <QString>
#include <memory>

class u_scanner;

// The one keyboard-wedge decoder that every control of every window shares (null until the
// application creates it). Keyboard-wedge scans reach it only while both switches are on.
extern std::unique_ptr<u_scanner> g_scanner_decoder;
extern rt::Nullable<bool> g_scanner_switch_1;
extern rt::Nullable<bool> g_scanner_switch_2;

// F1 help: off unless TRUE; the help file the window ancestors open.
extern rt::Nullable<bool> g_help_enabled;
extern QString g_help_file;

// The title of the window activated last, written by the window ancestors as their windows open
// and activate (null until one does); scans are delivered to the window registered under it. It
// keeps the last title also after that window has closed.
extern rt::Nullable<QString> g_window_title;

// The frame: start-up, login and exit (set by the applications unless marked "written").
namespace rt {
class Window;
}
extern rt::Nullable<bool> g_show_startup_window; // TRUE: the frame's open shows g_startup_window
extern QPointer<rt::Window> g_startup_window; // the application's start-up window; the login closes it
extern QString g_app_title; // first part of the frame's report and message box titles
extern QString g_app_display_name; // the name in the start-up line
extern QString g_startup_parameter; // the argument of the start-up routine (the offline log file)
extern bool g_fax_enabled; // written by the frame's start-up: the four feature switches
extern bool g_reports_enabled;
extern bool g_impromptu_reports;
extern bool g_auto_refresh;
extern bool g_connect_flag; // written by the frame's connect: FALSE before it connects
extern bool g_startup_flag; // written by the frame's connect and workstation check: FALSE before they run
extern bool g_db_connected; // written by the frame's connect: TRUE once connected
extern qint32 g_display_terminal_user; // the user handed over by the display terminal; 0: none
extern rt::Nullable<bool> g_login_as_sheet; // TRUE: the login is a sheet; else a response window
extern QString g_login_sheet_class; // the login sheet's class; "": w_login
extern QPointer<rt::Window> g_login_sheet; // written by the frame: the login sheet it opened
extern QPointer<rt::Window>
    g_login_dialog; // written by the frame: the login response window while it is open
extern rt::Nullable<bool> g_idle_timed_out; // TRUE while the application logs out or in again after idling
extern QString g_after_login_text; // written by the frame after a login: the after-login text hook's answer

// Sheets (g_auto_refresh above switches their refresh on activation): TRUE while a sheet's refresh
// runs (set by the sheet before it refreshes and cleared when the refresh returns; no sheet closes
// meanwhile); TRUE makes every sheet check the database connection as it opens.
extern bool g_refresh_busy;
extern bool g_check_connection_on_open;
