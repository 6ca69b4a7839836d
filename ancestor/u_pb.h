#pragma once
// u_pb: the picture-button ancestor. Hands its keys to the keyboard-wedge decoder (a completed
// code reaches its window; the caption is never touched), gives F1 help and microhelp
// (ControlAncestor.h), and is the window's default button while it has the focus; the window's
// own default is again when it loses it (ControlAncestor.h).

#include "ancestor/ControlAncestor.h"
#include "platform/window/ButtonControls.h"

class u_pb : public rt::PictureButton, public ScanningControlAncestor {
    Q_OBJECT
public:
    u_pb(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    void getfocus() override;
    void losefocus() override;
};
