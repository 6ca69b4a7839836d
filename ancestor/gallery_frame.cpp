// The frame ancestor in the gallery: an application's main window as it stands after the login,
// with the ancestor's menu (File, Management, Maintenance, Window and Help, all disabled until the
// application's menu enables them) and "Ready" in the status line.
#include "ancestor/w_frame_anc.h"

#include "platform/window/GalleryRegistry.h"

namespace {

QWidget* frame()
{
    auto* window = new w_frame_anc;
    window->setWindowTitle(QStringLiteral("Quorvanta Stock"));
    window->resize(760, 460);
    window->SetMicroHelp(QStringLiteral("Ready"));
    return window;
}

} // namespace

RT_GALLERY_WINDOW("w_frame_anc", frame);
