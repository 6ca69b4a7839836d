#pragma once
// u_ddlb: the drop-down list box ancestor: F1 help and microhelp (ControlAncestor.h). Its keys never reach
// the keyboard-wedge decoder.

#include "ancestor/ControlAncestor.h"
#include "platform/window/TextControls.h"

class u_ddlb : public rt::DropDownListBox, public ControlAncestor {
    Q_OBJECT
public:
    u_ddlb(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    void getfocus() override;
    void losefocus() override;
};
