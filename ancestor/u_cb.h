#pragma once
// u_cb: the command-button ancestor. Hands its keys to the keyboard-wedge decoder (a completed
// code reaches its window; the caption is never touched), gives F1 help and microhelp
// (ControlAncestor.h), and is the window's default button while it has the focus; the window's
// own default is again when it loses it (ControlAncestor.h).
// Keeping the focus during a scan: a scanner's body may hold a key that moves the focus (Tab).
// When the button loses the focus while a scan is in progress, losefocus posts ue_keep_focus;
// it runs once the focus change is over and, if the scan is still in progress, gives the button
// the focus back (ue_setfocus), so the rest of the code arrives where it began.

#include "ancestor/ControlAncestor.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ScriptedControls.h"

class u_cb : public rt::CommandButton, public ScanningControlAncestor {
    Q_OBJECT
public:
    u_cb(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    Q_INVOKABLE virtual void ue_setfocus();
    Q_INVOKABLE virtual void ue_keep_focus();
    void getfocus() override;
    void losefocus() override;
};

// A command button whose clicked event runs a script of its window (a function the window gives it).
using ScriptedButton = rt::ClickedControl<u_cb>;
