#pragma once
// The frame's status line, as the control and grid ancestors write it: the text goes to the
// frame window g_frame (util/globals.h) when there is one; without a frame nothing is shown and
// nothing fails.

#include <QString>

void showFrameMicrohelp(const QString& text);
