// The sheet ancestor in the gallery: a function window after the user made it larger, its main
// grid stretched to the kept margins, the buttons moved by their resize codes, a saved filter
// applied and the row count in the title.
#include "ancestor/w_sheet_anc.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/TextControls.h"

namespace {

// A sheet on the users definition. It is laid out in the constructor, then open and ue_after_open
// drive it to the filtered and enlarged state.
class w_gallery_sheet : public w_sheet_anc {
public:
    w_gallery_sheet()
    {
        // The definition is registered only once, because every opened copy of this window runs
        // the constructor.
        if (!grid::DefinitionRegistry::find(QStringLiteral("d_gallery_users")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "d_gallery_users",
              "objects": [
                { "type": "column", "name": "userkey", "coltype": "long", "properties": { "width": "60" } },
                { "type": "column", "name": "username", "coltype": "char(20)", "properties": { "width": "140" } },
                { "type": "column", "name": "dept", "coltype": "char(20)", "properties": { "width": "140" } },
                { "type": "text", "name": "userkey_t", "band": "header", "properties": { "text": "Key" } },
                { "type": "text", "name": "username_t", "band": "header", "properties": { "text": "User name" } },
                { "type": "text", "name": "dept_t", "band": "header", "properties": { "text": "Department" } }
              ],
              "rows": [ [1, "Adams", "Pharmacy"], [2, "O'Brien", "ICU"], [3, "Baker", "Pharmacy"],
                        [4, "Smith", "Surgery"], [5, "Jones", "Pharmacy"] ] })json"));
        SetTitle(QStringLiteral("Users"));
        rt::Window::Resize(460, 260);
        auto* label = new rt::StaticText(this, QStringLiteral("st_hint"));
        label->setText(QStringLiteral("Users of the pharmacy:"));
        label->setGeometry(12, 10, 220, 20);
        dw_anc->setDataObject(QStringLiteral("d_gallery_users"));
        dw_anc->setGeometry(12, 34, 340, 214);
        // The dw_anc tag marks the grid that the sheet stretches to its kept margins when it
        // resizes.
        rt::SetTag(dw_anc, QStringLiteral("dw_anc"));
        int y = 34;
        // The buttons stack 32 pixels apart at y 34, 66 and 98, and their names are built from y.
        for (const char* text : { "Filter...", "Sort...", "Close" }) {
            auto* button = new rt::CommandButton(this, QStringLiteral("cb_%1").arg(y));
            button->setText(QString::fromLatin1(text));
            button->setGeometry(364, y, 84, 26);
            rt::SetTag(button, QStringLiteral("h")); // follows the right edge
            y += 32;
        }
    }
    void open() override
    {
        w_sheet_anc::open();
        // is_section is set after the ancestor's open. ue_after_open is posted, so it runs later,
        // once open has returned.
        is_section = QStringLiteral("gallery_users");
        rt::post_event(this, "ue_after_open");
    }
    void ue_after_open() override
    {
        w_sheet_anc::ue_after_open();
        // Filtering to Pharmacy leaves Adams, Baker and Jones, so the row count shown is 3.
        dw_anc->engine().SetFilter(QStringLiteral("dept = 'Pharmacy'"));
        dw_anc->engine().Filter();
        wf_show_row_count();
        // The resize comes last, after the filter and the row count, so the stretched layout is
        // what the picture shows.
        rt::Window::Resize(600, 320); // the user drags the sheet larger
    }
};

} // namespace

RT_GALLERY_WINDOW("w_sheet_anc", [] { return new w_gallery_sheet; });
