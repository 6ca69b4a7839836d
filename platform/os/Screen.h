#pragma once
// Size of the primary screen in pixels. The layer stays free of widgets: the answer comes from the
// QGuiApplication when the process has one, else it is 0 x 0 (no screen to place anything on).

#include <QSize>

namespace os {

QSize ScreenSize();

} // namespace os
