/*
 * Writes the primary screen's size into the screen-size globals and answers 1; an empty size
 * answers -1 and writes nothing.
 */
#include "util/workstation/f_environment.h"

#include "util/globals.h"

#include "platform/os/Screen.h"

#include <algorithm>
#include <limits>

namespace {

qint16 pixels(int n)
{
    // A side of 40000 pixels becomes 32767.
    return qint16(std::clamp<int>(n, 0, std::numeric_limits<qint16>::max()));
}

} // namespace

qint16 f_environment()
{
    const QSize size = os::ScreenSize();
    if (size.isEmpty())
        return -1;
    g_screen_height = pixels(size.height());
    g_screen_width = pixels(size.width());
    return 1;
}
