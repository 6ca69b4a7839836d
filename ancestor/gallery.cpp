// The control ancestors in the gallery: the eight ancestors on one window, and the grid-drawn
// button after uf_layout and uf_set_text in its looks.
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_ddlb.h"
#include "ancestor/u_dwcb.h"
#include "ancestor/u_em.h"
#include "ancestor/u_mle.h"
#include "ancestor/u_pb.h"
#include "ancestor/u_rb.h"
#include "ancestor/u_sle.h"
#include "platform/window/GalleryRegistry.h"
#include "platform/window/TextControls.h"
#include "platform/window/Window.h"

#include <QHBoxLayout>

namespace {

// Builds the window of the eight ancestors as label and control rows stacked from the top, each
// row placed its height plus 8 pixels below the previous one.
QWidget* controls()
{
    auto* w = new rt::Window;
    w->SetTitle(QStringLiteral("Control ancestors"));
    w->Resize(360, 300);
    int y = 12;
    // row places a static text and a control at the current y and then advances y. The label's
    // name is built from y, so each row's label gets its own name.
    auto row = [&](const char* label, QWidget* control, int height = 24) {
        auto* text = new rt::StaticText(w, QStringLiteral("st_%1").arg(y));
        text->setText(QString::fromUtf8(label));
        text->setGeometry(12, y + 4, 110, 18);
        control->setGeometry(130, y, 210, height);
        // Example: the u_sle row sits at y 12 and moves y to 44. The u_mle row, 44 high, then
        // moves it to 96.
        y += height + 8;
    };
    auto* sle = new u_sle(w, QStringLiteral("sle_user"));
    sle->setText(QStringLiteral("jsmith"));
    row("u_sle", sle);
    auto* mle = new u_mle(w, QStringLiteral("mle_notes"));
    mle->SetText(QStringLiteral("Lot 4471 short by two.\nCounted again at 14:20."));
    row("u_mle", mle, 44);
    auto* em = new u_em(w, QStringLiteral("em_begin"));
    em->SetMask(rt::MaskDataType::Date, QStringLiteral("mm/dd/yyyy"));
    em->SetText(QStringLiteral("03/07/2024"));
    row("u_em", em);
    auto* ddlb = new u_ddlb(w, QStringLiteral("ddlb_site"));
    ddlb->AddItem(QStringLiteral("North warehouse"));
    ddlb->AddItem(QStringLiteral("Cold store"));
    row("u_ddlb", ddlb);
    auto* rb = new u_rb(w, QStringLiteral("rb_all"));
    rb->setText(QStringLiteral("All supplies"));
    rb->SetChecked(true);
    row("u_rb", rb);
    auto* cbox = new u_cbox(w, QStringLiteral("cbx_active"));
    cbox->setText(QStringLiteral("Active only"));
    cbox->SetChecked(true);
    row("u_cbox", cbox);
    auto* cb = new u_cb(w, QStringLiteral("cb_ok"));
    cb->setText(QStringLiteral("OK"));
    cb->SetDefault(true);
    auto* pb = new u_pb(w, QStringLiteral("pb_print"));
    pb->setText(QStringLiteral("Print"));
    // Both buttons share one row. row places cb and advances y by 32, then both are set side by
    // side at y - 32, which is that row's top. pb is never passed to row.
    row("u_cb, u_pb", cb);
    cb->setGeometry(130, y - 32, 100, 24);
    pb->setGeometry(240, y - 32, 100, 24);
    return w;
}

// Makes a grid-drawn button on the dtb_dwcb definition and lays it out with uf_layout from a
// caption and the back and text numbers; the second text argument is left empty.
u_dwcb* dwcb(const QString& caption, qint32 back, qint32 text)
{
    auto* b = new u_dwcb;
    b->setDataObject(QStringLiteral("dtb_dwcb"));
    b->uf_layout(caption, QString(), back, text, 110, 34);
    return b;
}

// Two caption lines placed for a 34-pixel button (the application's definition decides where).
u_dwcb* twoLines(const QString& top, const QString& bottom, qint32 back, qint32 text)
{
    u_dwcb* b = dwcb(QString(), back, text);
    // Sets both caption texts to 106 wide and 15 high and moves the bottom one to y 17. This must
    // happen before uf_set_text fills them.
    b->Modify(QStringLiteral(
        "t_button_text_top.width=106 t_button_text_bottom.width=106 "
        "t_button_text_top.height=15 t_button_text_bottom.y=17 t_button_text_bottom.height=15"));
    b->uf_set_text(top, bottom);
    return b;
}

QWidget* dwcbLooks()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    u_dwcb* focused = dwcb(QStringLiteral("Save"), 14811135, 0);
    focused->is_focus_style = QStringLiteral("underline");
    // getfocus is called directly, after the underline style is set, so the focused look shows.
    focused->getfocus();
    u_dwcb* disabled = dwcb(QStringLiteral("Save"), 14811135, 0);
    disabled->uf_set_colors_disabled();
    u_dwcb* lines = twoLines(QStringLiteral("Print"), QStringLiteral("labels"), 12632256, 8388608);
    u_dwcb* linesDisabled = twoLines(QStringLiteral("Print"), QStringLiteral("labels"), 12632256, 8388608);
    linesDisabled->uf_set_colors_disabled();
    for (u_dwcb* b : { focused, disabled, lines, linesDisabled }) {
        // Each button is fixed to its own size hint so the layout cannot stretch it. The stretch
        // added after them keeps them packed to the left.
        b->setFixedSize(b->sizeHint());
        row->addWidget(b);
    }
    row->addStretch();
    w->setWindowTitle(QStringLiteral("u_dwcb: focused, disabled, two lines, two lines disabled"));
    w->resize(520, 60);
    return w;
}

} // namespace

RT_GALLERY_WINDOW("u_control_ancestors", controls);
RT_GALLERY_WINDOW("u_dwcb_looks", dwcbLooks);
