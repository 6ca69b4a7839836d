/*
 * Wires the command button's key and focus hooks to the scanning ancestor's helpers, so a scan
 * that loses the focus partway through a code can take it back.
 */
#include "ancestor/u_cb.h"

#include "platform/object/Events.h"

u_cb::u_cb(QWidget* parent, const QString& name)
    : rt::CommandButton(parent, name)
    , ScanningControlAncestor(this)
{
}

void u_cb::ue_key(qint32 key, quint32 keyflags)
{
    scanKey(key, keyflags);
}

void u_cb::ue_setfocus()
{
    setFocus();
}

void u_cb::ue_keep_focus()
{
    if (scanInProgress())
        ue_setfocus();
}

void u_cb::getfocus()
{
    followFocusAsDefault(*this, true);
    showMicrohelp();
}

void u_cb::losefocus()
{
    followFocusAsDefault(*this, false);
    showReady();
    if (scanInProgress())
        rt::post_event(this, "ue_keep_focus");
}
