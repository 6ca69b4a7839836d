/*
 * Radio button ancestor: keys reach only helpOnF1 and never the scan decoder, and focus changes
 * show microhelp or the ready text.
 */
#include "ancestor/u_rb.h"

u_rb::u_rb(QWidget* parent, const QString& name)
    : rt::RadioButton(parent, name)
    , ControlAncestor(this)
{
}

void u_rb::ue_key(qint32, quint32)
{
    helpOnF1();
}

void u_rb::getfocus()
{
    showMicrohelp();
}

void u_rb::losefocus()
{
    showReady();
}
