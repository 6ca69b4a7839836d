// Grid-drawn controls in the gallery: the grid-drawn button in its looks, the progress display
// past the middle, and a grid with a drop-down column, a code-table column, a coloured column
// and the hand beside the current row.
#include "platform/grid/Definition.h"
#include "platform/gridview/GridButton.h"
#include "platform/gridview/GridView.h"
#include "platform/gridview/ProgressGrid.h"
#include "platform/window/GalleryRegistry.h"

#include <QHBoxLayout>

namespace {

// Builds one grid-drawn button from dtb_dwcb. The size of cb_1 and the header height come first in
// the Modify string, and the caller's assignments are appended after them, so each button adds
// only its own text, colours and text objects.
gridview::GridButton* button(const QString& assignments)
{
    auto* b = new gridview::GridButton;
    b->setDataObject(QStringLiteral("dtb_dwcb"));
    b->Modify(QStringLiteral("cb_1.width=110 cb_1.height=34 datawindow.header.height=34 ") + assignments);
    // sizeHint is read only after the Modify, so the fixed size is taken with the assignments in
    // place.
    b->setFixedSize(b->sizeHint());
    return b;
}

QWidget* buttons()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    // These three buttons give, in order, the focused look, the disabled look and the two-line
    // look named in the window title.
    row->addWidget(button(QStringLiteral("cb_1.text='Save' cb_1.color=0 cb_1.font.underline=yes")));
    row->addWidget(button(QStringLiteral("cb_1.text='Save' cb_1.color=10789024")));
    // cb_1's own text is empty here, and two text objects take its place. Both are 106 wide inside
    // the 110-wide button and 15 high, one at the default y and one at y 17.
    row->addWidget(button(QStringLiteral(
        "cb_1.text='' cb_1.background.color=14811135 t_button_text_top.text='Print' "
        "t_button_text_bottom.text='labels' "
        "t_button_text_top.visible=1 t_button_text_bottom.visible=1 t_button_text_top.color=8388608 "
        "t_button_text_bottom.color=8388608 t_button_text_top.width=106 t_button_text_bottom.width=106 "
        "t_button_text_top.height=15 t_button_text_bottom.y=17 t_button_text_bottom.height=15")));
    // The stretch takes the spare width, so the fixed-size buttons stay packed at the left when
    // the window is wider than they are.
    row->addStretch();
    w->setWindowTitle(QStringLiteral("Grid-drawn buttons: focused, disabled look, two lines"));
    w->resize(420, 60);
    return w;
}

QWidget* progress()
{
    auto* p = new gridview::ProgressGrid;
    // The first call reaches the 0.49 threshold, where a black pct text turns white. The second
    // call sets the bar past the middle, and the text stays white because setRatio never turns it
    // back.
    p->setRatio(0.49);
    p->setRatio(0.62);
    p->setWindowTitle(QStringLiteral("Progress"));
    p->resize(320, 30);
    return p;
}

// site shows site_name from d_gallery_sites for the stored site_id. Each entry of the state code
// table is a display text, a tab, then the stored code. Row L-4 holds site 99 and state X, which
// match no site_id and no code.
const char* kChoiceJson = R"json({
  "name": "d_gallery_choices",
  "datawindow": { "header.height": "24" },
  "objects": [
    { "type": "column", "name": "lot", "coltype": "char(10)", "properties": { "width": "80" } },
    { "type": "column", "name": "site", "coltype": "number", "properties": { "width": "120" },
      "edit": { "style": "dddw", "child": "d_gallery_sites", "datacolumn": "site_id", "displaycolumn": "site_name" } },
    { "type": "column", "name": "state", "coltype": "char(1)", "properties": { "width": "90" },
      "edit": { "style": "ddlb", "codetable": ["Open\tO", "Closed\tC", "On hold\tH"] } },
    { "type": "column", "name": "qty", "coltype": "number",
      "properties": { "width": "70", "background.color": "13434879", "protect": "1" } },
    { "type": "text", "name": "lot_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "site_t", "band": "header", "properties": { "text": "Site" } },
    { "type": "text", "name": "state_t", "band": "header", "properties": { "text": "State" } },
    { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Qty" } }
  ],
  "rows": [ ["L-1", 10, "O", 5], ["L-2", 20, "C", 12], ["L-3", 30, "H", 7], ["L-4", 99, "X", 1] ]
})json";

// The ids 10, 20 and 30 are the site values of the first three rows of d_gallery_choices.
const char* kSitesJson = R"json({
  "name": "d_gallery_sites",
  "objects": [
    { "type": "column", "name": "site_id", "coltype": "number" },
    { "type": "column", "name": "site_name", "coltype": "char(30)" }
  ],
  "rows": [ [10, "North warehouse"], [20, "South warehouse"], [30, "Cold store"] ]
})json";

QWidget* choices()
{
    // Both definitions are registered under one check on the parent's name, the child first, so
    // reopening the window parses neither again.
    if (!grid::DefinitionRegistry::find(QStringLiteral("d_gallery_choices"))) {
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kSitesJson)));
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kChoiceJson)));
    }
    auto* view = new gridview::GridView;
    view->setDataObject(QStringLiteral("d_gallery_choices"));
    view->SetRowFocusIndicator(gridview::GridView::RowFocusIndicator::Hand);
    // The current row is the second one, L-2, which gets the hand.
    view->SetRow(2);
    view->setWindowTitle(QStringLiteral("Lots by site"));
    view->resize(420, 160);
    return view;
}

} // namespace

// Each builder is registered under the window name the gallery opens it by.
RT_GALLERY_WINDOW("u_dwcb", buttons);
RT_GALLERY_WINDOW("dw_progress", progress);
RT_GALLERY_WINDOW("w_grid_choices", choices);
