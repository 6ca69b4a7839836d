/*
 * Centres a window on the screen through rt::CenterWindow.
 */
#include "util/desktop/f_center_window.h"

#include "platform/window/Centering.h"

void f_center_window(QWidget* window)
{
    rt::CenterWindow(window);
}
