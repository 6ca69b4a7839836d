/*
 * Hands the button's keys to the scan decoder; gaining focus makes it the default button and shows
 * microhelp, and losing focus gives up the default and shows the ready text.
 */
#include "ancestor/u_pb.h"

u_pb::u_pb(QWidget* parent, const QString& name)
    : rt::PictureButton(parent, name)
    , ScanningControlAncestor(this)
{
}

void u_pb::ue_key(qint32 key, quint32 keyflags)
{
    scanKey(key, keyflags);
}

void u_pb::getfocus()
{
    followFocusAsDefault(*this, true);
    showMicrohelp();
}

void u_pb::losefocus()
{
    followFocusAsDefault(*this, false);
    showReady();
}
