/*
 * Sends every key of this drop-down list box to F1 help, focus gain to microhelp, and focus loss
 * to the ready status.
 */
#include "ancestor/u_ddlb.h"

u_ddlb::u_ddlb(QWidget* parent, const QString& name)
    : rt::DropDownListBox(parent, name)
    , ControlAncestor(this)
{
}

void u_ddlb::ue_key(qint32, quint32)
{
    helpOnF1();
}

void u_ddlb::getfocus()
{
    showMicrohelp();
}

void u_ddlb::losefocus()
{
    showReady();
}
