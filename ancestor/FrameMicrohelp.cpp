/*
 * Writes status-line text to g_frame only when g_frame is an rt::Frame.
 */
#include "ancestor/FrameMicrohelp.h"

#include "platform/window/Frame.h"
#include "util/globals.h"

void showFrameMicrohelp(const QString& text)
{
    if (auto* frame = qobject_cast<rt::Frame*>(g_frame.data()))
        frame->SetMicroHelp(text);
}
