#pragma once
// f_environment: copies the primary screen's size in pixels into g_screen_height and
// g_screen_width. Answers 1, or -1 without touching the globals when no screen is known (a
// process without a GUI application, where the size is 0 x 0).

#include <QtGlobal>

qint16 f_environment();
