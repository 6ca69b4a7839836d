// The window ancestors in the gallery: a resizable dialog on the response ancestor after the user
// made it larger, its main grid stretched to the kept margins, the buttons moved by their tags.
#include "ancestor/u_dw.h"
#include "ancestor/w_resp_anc.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/TextControls.h"

namespace {

// A resizable response window built by hand in the constructor, then opened and grown to show how
// the ancestor moves its controls.
class wr_gallery_resized : public w_resp_anc {
public:
    wr_gallery_resized()
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("d_gallery_bins")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "d_gallery_bins",
              "objects": [
                { "type": "column", "name": "bin", "coltype": "char(10)", "properties": { "width": "80" } },
                { "type": "column", "name": "supply", "coltype": "char(40)", "properties": { "width": "200" } },
                { "type": "text", "name": "bin_t", "band": "header", "properties": { "text": "Bin" } },
                { "type": "text", "name": "supply_t", "band": "header", "properties": { "text": "Supply" } }
              ],
              "rows": [ ["A-01", "Gauze pad 4x4"], ["A-02", "Syringe 5 mL"], ["B-07", "Saline 0.9% 10 mL"] ] })json"));
        SetTitle(QStringLiteral("Bins (resized)"));
        SetResizable(true);
        rt::Window::Resize(360, 220);
        auto* label = new rt::StaticText(this, QStringLiteral("st_hint"));
        label->setText(QStringLiteral("Bins of the cabinet:"));
        label->setGeometry(12, 12, 200, 20);
        rt::SetTag(label, QStringLiteral("x")); // stays
        auto* grid = new u_dw(this, QStringLiteral("dw_bins"));
        grid->setDataObject(QStringLiteral("d_gallery_bins"));
        grid->setGeometry(12, 38, 240, 170);
        rt::SetTag(grid, QStringLiteral("dw_anc"));
        // The margins match the start layout. The grid's right edge 12 + 240 = 252 leaves 108 to
        // the width of 360, and its bottom 38 + 170 = 208 leaves 12 to the height of 220.
        il_right_margin = 108;
        il_bottom_margin = 12;
        int y = 38;
        // OK sits at y 38 and Cancel at y 70, both at x 264.
        for (const char* text : { "OK", "Cancel" }) {
            auto* button = new rt::CommandButton(this, QStringLiteral("cb_%1").arg(y));
            button->setText(QString::fromLatin1(text));
            button->setGeometry(264, y, 84, 26);
            rt::SetTag(button, QStringLiteral("h")); // moves right with the window
            y += 32;
        }
    }
    void open() override
    {
        w_resp_anc::open();
        // ue_init is triggered right after the ancestor's open.
        rt::trigger_event(this, "ue_init");
    }
    void ue_after_open() override
    {
        // The user drags the window larger.
        rt::Window::Resize(520, 300);
        // The resize event is raised explicitly with the new 520 by 300 size after Resize, so the
        // ancestor's resize handling runs on it.
        rt::trigger_event(this, "resize", qint32(0), qint32(520), qint32(300));
    }
};

QWidget* resized()
{
    auto* window = new wr_gallery_resized;
    // ue_after_open is posted, so the growth happens after the window has been handed to the
    // gallery.
    rt::post_event(window, "ue_after_open");
    return window;
}

} // namespace

RT_GALLERY_WINDOW("w_resp_anc_resized", resized);
