/*
 * A check box whose keys only give F1 help, and whose focus switches between its microhelp and the
 * ready text.
 */
#include "ancestor/u_cbox.h"

u_cbox::u_cbox(QWidget* parent, const QString& name)
    : rt::CheckBox(parent, name)
    , ControlAncestor(this)
{
}

void u_cbox::ue_key(qint32, quint32)
{
    helpOnF1();
}

void u_cbox::getfocus()
{
    showMicrohelp();
}

void u_cbox::losefocus()
{
    showReady();
}
