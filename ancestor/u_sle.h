#pragma once
// u_sle: the single-line edit ancestor. Hands its keys to the keyboard-wedge decoder, puts back its text
// from before a scan when the code completes, gives F1 help and microhelp (ControlAncestor.h).
// ue_settext sets the text, switches the redraw on and takes the keyboard focus.

#include "ancestor/ControlAncestor.h"
#include "platform/window/TextControls.h"

class u_sle : public rt::SingleLineEdit, public EditAncestor {
    Q_OBJECT
public:
    u_sle(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    Q_INVOKABLE void ue_settext(const QString& as_text) override;
    void getfocus() override;
    void losefocus() override;

protected:
    QString currentText() const override;
};
