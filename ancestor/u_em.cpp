/*
 * An edit mask control that shares EditAncestor's behaviour: keys go to the scan check, and
 * gaining or losing the focus shows its help text or the ready text.
 */
#include "ancestor/u_em.h"

#include "platform/window/ControlSupport.h"

u_em::u_em(QWidget* parent, const QString& name)
    : rt::EditMask(parent, name)
    , EditAncestor(this)
{
}

void u_em::ue_key(qint32 key, quint32 keyflags)
{
    scanKey(key, keyflags);
}

void u_em::ue_settext(const QString& as_text)
{
    SetText(as_text);
    rt::SetRedraw(this, true);
}

void u_em::getfocus()
{
    showMicrohelp();
}

void u_em::losefocus()
{
    showReady();
}

QString u_em::currentText() const
{
    return Text();
}
