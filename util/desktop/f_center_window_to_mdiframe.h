#pragma once
// f_center_window_to_mdiframe: places a window over the middle of the application's frame
// (g_frame): the frame's position plus half the difference of the sizes, each sum truncated toward
// zero, measured on the frame's outer rectangle. When that would put any part of the window off
// the screen (ending exactly at the screen's edge is still on it) the window is centred on the
// screen instead (f_center_window). No frame, or no screen: the window stays where it is; there is
// no fall-back to the screen then.

class QWidget;

void f_center_window_to_mdiframe(QWidget* window);
