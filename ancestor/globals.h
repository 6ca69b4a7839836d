#pragma once
// The application globals of the ancestor library. The applications set them; the control and
// window ancestors only read them. Values that may be null in the applications are rt::Nullable:
// the controls count a null switch as off; the decoder itself stops only on an explicit FALSE.
// The frame window the microhelp goes to is util's g_frame (util/globals.h).

#include "platform/core/Nullable.h"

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

// The application's running auto-refresh switch: set by the frame at start-up from the "refresh"
// setting, and by the system information window when an administrator changes that setting.
extern bool g_auto_refresh;
