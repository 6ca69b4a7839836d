#pragma once
// f_center_window: places a window in the middle of the screen, (screen - window) / 2 in each
// direction, truncated toward zero. A window larger than the screen gets a negative position and
// stands out on both sides; it is not moved back. Without a screen the window stays where it is.

class QWidget;

void f_center_window(QWidget* window);
