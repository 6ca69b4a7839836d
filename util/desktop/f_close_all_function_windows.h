#pragma once
// f_close_all_function_windows: clears the application's frame (g_frame) before exit or before
// going home. Every sheet is closed except the login sheet (g_login_window_class, "w_login" when
// empty), the scanner sheet "w_scanner_interface" and, when the occasion is exactly "home", the
// main menu "w_main_menu"; class names are compared without regard to letter case on both
// sides. A sheet's successor is taken before the sheet is closed and queued events run after
// each close; a second walk then counts what is still open. One information line ("Exiting"):
// "<occasion>:  " (only when the occasion is not blank) + "<n> windows closed." or
// "<n> windows still open (<class>/<class>). Cancel exit.". Answers 1 when nothing but the kept
// sheets is open, else 0 (the caller cancels its exit). Without a frame nothing is closed: 1,
// with a log line that says so.

#include "platform/core/Nullable.h"

#include <QString>

// The class of the application's login sheet; empty: "w_login".
extern QString g_login_window_class;

qint16 f_close_all_function_windows(const rt::Nullable<QString>& occasion);
