/*
 * Centres a window over the application's frame, g_frame, when that frame is a widget.
 */
#include "util/desktop/f_center_window_to_mdiframe.h"

#include "util/globals.h"

#include "platform/window/Centering.h"

#include <QWidget>

void f_center_window_to_mdiframe(QWidget* window)
{
    rt::CenterWindowToFrame(window, qobject_cast<QWidget*>(g_frame.data()));
}
