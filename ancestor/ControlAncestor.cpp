/*
 * Stores microhelp text, shows it or "Ready" in the frame's status line, and triggers the parent's
 * help event while F1 is down. scanKey hands each key to the global decoder first. When a key
 * starts a scan, it records the control as the scan's origin. When a code completes, it puts back
 * the origin's saved text before notifying the parent.
 */
#include "ancestor/ControlAncestor.h"

#include "ancestor/FrameMicrohelp.h"
#include "ancestor/globals.h"
#include "ancestor/u_scanner.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/window/ControlSupport.h"

#include <QPushButton>

namespace {

bool scanningOn()
{
    return rt::isTrue(g_scanner_switch_1) && rt::isTrue(g_scanner_switch_2) && g_scanner_decoder;
}

} // namespace

qint16 ControlAncestor::uf_set_microhelp(const rt::Nullable<QString>& as_text)
{
    // A null argument becomes an empty string, so is_microhelp never holds a null.
    is_microhelp = rt::Trim(as_text.value_or(QString()));
    return 1;
}

void followFocusAsDefault(QPushButton& button, bool focused)
{
    // Setting the flag in a dialog would also make the button the dialog's own default for good.
    if (!button.autoDefault())
        button.setDefault(focused);
}

void ControlAncestor::showMicrohelp() const
{
    showFrameMicrohelp(is_microhelp);
}

void ControlAncestor::showReady() const
{
    showFrameMicrohelp(QStringLiteral("Ready"));
}

void ControlAncestor::helpOnF1() const
{
    // The window's help says so when help is turned off: F1 is never passed over in silence.
    if (rt::KeyDown(rt::KeyF1))
        rt::trigger_event(rt::GetParent(m_control), "ue_help");
}

bool ScanningControlAncestor::scanInProgress()
{
    return scanningOn() && g_scanner_decoder->b_scan_in_progress;
}

void ScanningControlAncestor::scanKey(qint32 key, quint32 keyflags)
{
    b_key_in_scan = false;
    bool complete = false;
    if (scanningOn()) {
        u_scanner& decoder = *g_scanner_decoder;
        // This is read before the call, so a scan that this very key begins can be told from one
        // already running.
        const bool wasInProgress = decoder.b_scan_in_progress;
        const qint16 taken = decoder.uf_process_key(key, keyflags);
        complete = decoder.b_code_complete;
        if (taken == 1) {
            if (!wasInProgress && decoder.b_scan_in_progress) {
                decoder.setScanOrigin(control());
                scanStarted();
            }
            b_key_in_scan = true;
        }
    }
    // A key the decoder did not take falls through to F1 help, and so does every key while
    // scanning is off.
    if (!b_key_in_scan) {
        helpOnF1();
        return;
    }
    if (!complete)
        return;
    // The origin may be another control than this one; an origin that is not a
    // ScanningControlAncestor fails the cast and nothing is put back.
    if (auto* origin = dynamic_cast<ScanningControlAncestor*>(g_scanner_decoder->scanOrigin()))
        origin->putBackSavedText();
    rt::trigger_event(rt::GetParent(control()), "ue_keyboard_barcode_scanned");
}

void EditAncestor::scanStarted()
{
    is_saved_text = currentText();
}

void EditAncestor::putBackSavedText()
{
    // Redraw is switched off before the text goes back, so the edit does not repaint until its
    // ue_settext has set it.
    rt::SetRedraw(control(), false);
    ue_settext(is_saved_text);
}
