/*
 * Connects the multi-line edit to its ancestors: keys go to the scan decoder through scanKey,
 * focus changes switch between microhelp and the ready text, and currentText gives EditAncestor
 * the edit's current text.
 */
#include "ancestor/u_mle.h"

#include "platform/window/ControlSupport.h"

u_mle::u_mle(QWidget* parent, const QString& name)
    : rt::MultiLineEdit(parent, name)
    , EditAncestor(this)
{
}

void u_mle::ue_key(qint32 key, quint32 keyflags)
{
    scanKey(key, keyflags);
}

void u_mle::ue_settext(const QString& as_text)
{
    SetText(as_text);
    rt::SetRedraw(this, true);
}

void u_mle::getfocus()
{
    showMicrohelp();
}

void u_mle::losefocus()
{
    showReady();
}

QString u_mle::currentText() const
{
    return Text();
}
