#pragma once
// u_rb: the radio button ancestor: F1 help and microhelp (ControlAncestor.h). Its keys never reach
// the keyboard-wedge decoder.

#include "ancestor/ControlAncestor.h"
#include "platform/window/ButtonControls.h"

class u_rb : public rt::RadioButton, public ControlAncestor {
    Q_OBJECT
public:
    u_rb(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    void getfocus() override;
    void losefocus() override;
};
