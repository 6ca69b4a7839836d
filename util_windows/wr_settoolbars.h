#pragma once
// wr_settoolbars: the modal dialog in which the user docks (left, top, right, bottom), floats,
// shows or hides the toolbar of the frame handed over as the open parameter. Every choice applies
// at once and stays; nothing is stored and there is no answer. Floating puts the toolbar at
// X + Width / 3, Y + Height / 3 x 2 of the dialog (each truncated toward zero); docking leaves
// the floating place as it was. cb_visible reads "&Hide" while the toolbar shows and "&Show"
// while it is hidden. Every way out (cb_2, a close from elsewhere, the idle time-out) ends in
// cb_2. Opened without a window it closes at once and touches nothing.

#include "ancestor/w_resp_anc.h"

#include <QPointer>

namespace rt {
class CheckBox;
class CommandButton;
class Frame;
class GroupBox;
class RadioButton;
}

class wr_settoolbars : public w_resp_anc {
    Q_OBJECT
public:
    enum Alignment : qint32 { AlignLeft = 0, AlignTop = 1, AlignRight = 2, AlignBottom = 3, Floating = 4 };

    explicit wr_settoolbars(QWidget* parent = nullptr);

    rt::CommandButton* cb_1;
    rt::CheckBox* cbx_showtext;
    rt::RadioButton* rb_floating;
    rt::RadioButton* rb_left;
    rt::RadioButton* rb_right;
    rt::RadioButton* rb_bottom;
    rt::RadioButton* rb_top;
    rt::CommandButton* cb_2;
    rt::CommandButton* cb_visible;
    rt::GroupBox* gb_1;

    QPointer<rt::Frame> toolbar_window;

    void open() override;
    void ue_cancel() override;

private:
    void dock(qint32 alignment);
    void floatToolbar();
    void toggleVisible();
};
