/*
 * Connects the single-line edit to its ancestors: keys go to the scan decoder, focus changes
 * switch between microhelp and the ready text, and currentText gives EditAncestor the edit's text.
 */
#include "ancestor/u_sle.h"

#include "platform/window/ControlSupport.h"

u_sle::u_sle(QWidget* parent, const QString& name)
    : rt::SingleLineEdit(parent, name)
    , EditAncestor(this)
{
}

void u_sle::ue_key(qint32 key, quint32 keyflags)
{
    scanKey(key, keyflags);
}

void u_sle::ue_settext(const QString& as_text)
{
    setText(as_text);
    rt::SetRedraw(this, true);
    // Unlike u_mle's ue_settext, this one also takes the keyboard focus once the new text is
    // drawn.
    setFocus();
}

void u_sle::getfocus()
{
    showMicrohelp();
}

void u_sle::losefocus()
{
    showReady();
}

QString u_sle::currentText() const
{
    return text();
}
