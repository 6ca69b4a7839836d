/*
 * Shows the resources graph. The constructor places the graph, the total-memory text and OK, and
 * open() measures once and fills one series with the free memory and disk shares.
 */
#include "util_windows/wp_getfreeresourcesgraph.h"

#include "util/globals.h"
#include "util/workstation/ResourceFigures.h"
#include "util/workstation/f_change_default_drive.h"

#include "platform/object/Factory.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Graph.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wp_getfreeresourcesgraph);

namespace {
// Packs a colour as red + 256·green + 65536·blue. Example: rgb(128, 0, 128) is 128 + 8388608 =
// 8388736.
constexpr qint32 rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}
}

wp_getfreeresourcesgraph::wp_getfreeresourcesgraph(QWidget* parent)
    : w_popup_anc(parent)
{
    SetTitle(tr("Resources"));
    rt::Window::Resize(360, 300);
    cb_ok = new rt::ClickedControl<rt::CommandButton>(
        this, QStringLiteral("cb_ok"), tr("OK"), [this] { rt::Close(this); });
    gr_1 = new rt::Graph(this, QStringLiteral("gr_1"));
    st_totphymem = new rt::StaticText(this, QStringLiteral("st_totphymem"));
    st_mem_label = new rt::StaticText(this, QStringLiteral("st_mem_label"));

    gr_1->setGeometry(12, 12, 336, 230);
    st_mem_label->setText(tr("Physical memory:"));
    st_mem_label->setGeometry(12, 258, 110, 20);
    st_totphymem->setGeometry(124, 258, 110, 20);
    cb_ok->setGeometry(256, 254, 92, 26);
    cb_ok->SetDefault(true);
}

void wp_getfreeresourcesgraph::open()
{
    w_popup_anc::open();
    // Keeps the graph open when another window is activated.
    ibool_close_on_deactivate = false;
    // The disk share is measured on the current drive, so the install folder is made current
    // first.
    f_change_default_drive(g_app_path);
    const ResourceFigures figures = measureResources();
    st_totphymem->setText(totalMemoryText(figures));
    // Both values go into series 1, the series just added. They become data points 1 and 2 in the
    // order of AddData, and SetDataStyle colours them by those numbers.
    gr_1->AddSeries(QStringLiteral("Resources"));
    gr_1->AddData(1, freeMemoryShare(figures), QStringLiteral("Memory"));
    gr_1->AddData(1, freeDiskShare(figures), QStringLiteral("Disk Space"));
    gr_1->SetDataStyle(1, 1, rgb(128, 0, 128));
    gr_1->SetDataStyle(1, 2, rgb(0, 128, 128));
}
