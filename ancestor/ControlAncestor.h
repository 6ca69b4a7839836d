#pragma once
// What the eight control ancestors share, as mix-ins beside their platform control class:
//  - ControlAncestor (all eight): microhelp and F1 help. getfocus shows the control's description
//    (uf_set_microhelp, trimmed of blanks) in the status bar of the frame g_frame, losefocus shows
//    "Ready". A key the decoder did not take gives help while F1 is down at this moment (the
//    keyboard state, not the event's key): "ue_help" is triggered on the control's parent (its
//    window, tab page or user object) by name, whose help says so when g_help_enabled is not TRUE
//    (WindowHelp.h); the result is not read.
//  - ScanningControlAncestor (edits and buttons): while both scanner switches are TRUE every key
//    goes to the decoder g_scanner_decoder first. A key it takes gives no help; the key that
//    completes a code puts back the text of the edit the scan started in and then triggers
//    "ue_keyboard_barcode_scanned" on the parent by name, synchronously.
//  - EditAncestor (the three edits): saves its text when a scan starts in it and puts it back,
//    with the redraw off until it is set, through its ue_settext.
// Where the scan started: the decoder keeps the control whose key started the scan. Only that
// control's text is put back, whichever control the code completes in, so an edit that the focus
// reached during a scan keeps what the user typed there (its saved text is from an older scan).
// A scan that started in a button or a grid puts nothing back.
// A null switch counts as FALSE; a null decoder or frame skips its step.

#include "platform/core/Nullable.h"

#include <QString>

class QPushButton;
class QWidget;

// What the button ancestors (u_cb, u_pb) do on getfocus (focused) and losefocus: a button is its
// window's default while it has the focus, and when it loses it the window's own default (the
// button the window made its default: OK, Find Next) is the default again, so Enter always
// presses a button once the focus has passed over the buttons. In a dialog the platform's
// auto-default does exactly this; a button outside one sets and clears the flag itself.
void followFocusAsDefault(QPushButton& button, bool focused);

class ControlAncestor {
public:
    virtual ~ControlAncestor() = default;

    QString is_microhelp;

    // Always 1; takes effect at the next getfocus.
    qint16 uf_set_microhelp(const rt::Nullable<QString>& as_text);

protected:
    explicit ControlAncestor(QWidget* control)
        : m_control(control)
    {
    }
    QWidget* control() const { return m_control; }

    void showMicrohelp() const;
    void showReady() const;
    void helpOnF1() const;

private:
    QWidget* m_control;
};

class ScanningControlAncestor : public ControlAncestor {
public:
    bool b_key_in_scan = false;

protected:
    using ControlAncestor::ControlAncestor;

    // The key event of the edits and buttons.
    void scanKey(qint32 key, quint32 keyflags);
    // The edits save their text here when a key of theirs starts a scan.
    virtual void scanStarted() { }
    // Puts back the text from before the scan; nothing for a button.
    virtual void putBackSavedText() { }

    // Both switches on, a decoder, and a scan in progress.
    static bool scanInProgress();
};

class EditAncestor : public ScanningControlAncestor {
public:
    QString is_saved_text;

    virtual void ue_settext(const QString& as_text) = 0;

protected:
    using ScanningControlAncestor::ScanningControlAncestor;

    virtual QString currentText() const = 0;
    void scanStarted() override;
    void putBackSavedText() override;
};
