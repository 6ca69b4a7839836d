#pragma once
// wr_printzoom: the print-preview zoom dialog of a grid (u_dw). Opened with the grid, it shows the
// grid's preview zoom and rulers (PrintZoomChoice_p.h) and answers the assignment it applied:
// - Open: a parameter that is not a u_dw closes the dialog at once with "" and touches nothing.
//   Otherwise: "Cancel preview" is enabled only while the grid's preview is on, "rulers" mirrors
//   the grid, and a preset zoom checks its radio button through its clicked event (which writes
//   the preset into the zoom field); any other zoom checks "custom" and shows the grid's text
//   without moving the focus. Then ue_init and the posted ue_after_open of the ancestor.
// - The zoom field takes digits only (at most four); any key in it checks "custom". A preset's
//   radio button writes its zoom into the field; "custom" only moves the focus there.
// - OK: a zoom outside 1-1000 (the empty field included) is refused with a message and the focus
//   goes back to the field; otherwise the grid's Modify gets PrintZoomChoice::applyText (preview
//   on, whichever radio button is checked: the zoom is always the field's) and the dialog answers
//   that text.
// - Cancel preview: Modify "DataWindow.Print.Preview = no", answered as well.
// - Cancel, the close box and the idle time-out answer "" and leave the grid as it was.
// The grid's answer to Modify is not looked at. Single GUI thread; the grid belongs to the opener
// and is held only as a guarded reference.

#include "ancestor/w_resp_anc.h"

#include <QPointer>

class u_cb;
class u_cbox;
class u_em;
class u_dw;
class u_pb;
class u_rb;

namespace rt {
class GroupBox;
class StaticText;
}

class wr_printzoom : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_printzoom(QWidget* parent = nullptr);

    QPointer<u_dw> idw_preview;

    u_em* em_custom;
    u_cbox* cbx_rulers;
    rt::StaticText* st_percent;
    u_rb* rb_custom;
    u_rb* rb_50;
    u_rb* rb_75;
    u_rb* rb_100;
    u_rb* rb_200;
    rt::GroupBox* gb_1;
    u_cb* cb_ok;
    u_cb* cb_cancel;
    u_pb* pb_cancel_preview;

    void open() override;
    void ue_cancel() override;

private:
    void ok();
    void cancelPreview();
    void closeWith(const QString& answer);
};
