#pragma once
// The application globals of the ancestor library. The applications set them; the control and
// window ancestors only read them. Values that may be null in the applications are rt::Nullable:
// a null switch counts as off wherever the ancestors test it.
// The frame window the microhelp goes to is util's g_frame (util/globals.h).

#include "platform/core/Nullable.h"

#include <QString>

// Keyboard-wedge scans reach the decoder only while both switches are on.
extern rt::Nullable<bool> g_scanner_switch_1;
extern rt::Nullable<bool> g_scanner_switch_2;

// F1 help: off unless TRUE; the help file the window ancestors open.
extern rt::Nullable<bool> g_help_enabled;
extern QString g_help_file;
