#pragma once
// u_mle: the multi-line edit ancestor. Hands its keys to the keyboard-wedge decoder, puts back its text
// from before a scan when the code completes, gives F1 help and microhelp (ControlAncestor.h).
// ue_settext sets the text, switches the redraw on.

#include "ancestor/ControlAncestor.h"
#include "platform/window/TextControls.h"

class u_mle : public rt::MultiLineEdit, public EditAncestor {
    Q_OBJECT
public:
    u_mle(QWidget* parent, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    Q_INVOKABLE void ue_settext(const QString& as_text) override;
    void getfocus() override;
    void losefocus() override;

protected:
    QString currentText() const override;
};
