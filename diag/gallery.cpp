// The program's windows in the window gallery. The node search is shown on a port that does not open,
// so it renders its finished state without touching a line.
#include "diag/kiv_comd.h"
#include "diag/kiv_find.h"
#include "diag/tolvex.h"
#include "platform/window/GalleryRegistry.h"

namespace {

int g_galleryPort = 3;
char g_galleryAddress[20];

} // namespace

RT_GALLERY_WINDOW("tolvex_main", [] { return new TTolvexDlg(nullptr); });
RT_GALLERY_WINDOW("tolvex_comport", [] { return new tolvexComPort(nullptr, &g_galleryPort); });
RT_GALLERY_WINDOW("tolvex_find", [] { return new tolvexFindDlg(nullptr, 0, g_galleryAddress, 20); });
