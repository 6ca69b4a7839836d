#pragma once
// u_scanner: the keyboard-wedge barcode decoder. A keyboard-wedge scanner types a code as a burst
// of ordinary key events into the focused control, framed by marker keys it is set up to send:
// two prefix keys, the body, three suffix keys. The edit, button and grid ancestors hand every key
// to the one decoder in g_scanner_decoder; it keeps the scan state that they test and never
// delivers the code itself.
//
// Rules kept:
// - A key is named by uf_key_text (the vocabulary below; letters always upper case, flags never
//   matter). A key matches a marker when its name equals the marker's text and its flags equal the
//   marker's flags exactly; a null on either side is no match.
// - uf_process_key first clears b_code_complete, then answers 0 at once when a switch is FALSE (a
//   null switch does not stop it). Otherwise it acts by the first found flag still false:
//     idle           prefix 1 starts a scan (time noted, is_barcode emptied)   1; else 0
//     after prefix 1 prefix 2 -> body; "Shift" ignored                           1; else reset, 0
//     body           suffix 1 (never timed) -> suffix 2; else reset when more than one whole
//                    second of server time has passed since prefix 1; "Shift" ignored; else the
//                    key's name is appended ("" adds nothing)                     1 / reset 0
//     after suffix 1 suffix 2                                                      1; else reset, 0
//     after suffix 2 suffix 3 completes the code; "Shift" ignored                 1; else reset, 0
//   A reset clears the found flags and b_scan_in_progress and leaves is_barcode as it was; the
//   key that caused it is not tried again as a prefix. A time of day earlier than the scan's
//   start (the scan crossed midnight) or a missing time counts as in time.
// - Completion: uf_parse_barcode; at the first completed code of this decoder the registry value
//   "keyboardscannerused" of section "system" is written "Y" (fire and forget: a failed write is
//   not retried); b_code_complete is TRUE until the next call.
// - uf_parse_barcode drops a leading symbology identifier ("]" + two characters) and cuts a
//   "]C0" + "3" code of 16 or 18 characters after the identifier down to the ten NDC characters
//   after the "3".
// - The time is the server's (f_getsystemdate), read for the first prefix key and for every body
//   key but the first suffix key: one database query each. A clock may be injected instead.
//
// Scan origin: the decoder keeps the control that started the current scan (set by that control
// right after the prefix key that started it; cleared when a scan starts), so that a code
// completing in another control puts back only the text of the edit the scan was typed into.
//
// Single GUI thread; nothing here throws.

#include "platform/core/Nullable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <functional>

class u_scanner {
public:
    // The server's time of day, or null when none can be had.
    using Clock = std::function<rt::Nullable<QTime>()>;

    // An empty clock reads the server's time through f_getsystemdate.
    explicit u_scanner(Clock clock = {});

    QString is_barcode;
    rt::Nullable<QString> is_keyboard_scanner_used = QString();
    rt::Nullable<QTime> it_scan_start;
    bool b_scan_in_progress = false;
    bool b_code_complete = false;

    // The marker keys. Defaults: prefix F11 F12, suffix F12 F11 F12, all without modifiers: keys a
    // scanner can be set up to send that type nothing into an edit, press no button, move no focus
    // and ask no help, so a code's last key leaves the control as the scan found it. An
    // application whose scanners send other keys sets these before it switches scanning on.
    rt::Nullable<QString> is_prefix1_text = QStringLiteral("F11");
    rt::Nullable<qint32> il_prefix1_flags = 0;
    bool b_prefix1_found = false;
    rt::Nullable<QString> is_prefix2_text = QStringLiteral("F12");
    rt::Nullable<qint32> il_prefix2_flags = 0;
    bool b_prefix2_found = false;
    rt::Nullable<QString> is_suffix1_text = QStringLiteral("F12");
    rt::Nullable<qint32> il_suffix1_flags = 0;
    bool b_suffix1_found = false;
    rt::Nullable<QString> is_suffix2_text = QStringLiteral("F11");
    rt::Nullable<qint32> il_suffix2_flags = 0;
    bool b_suffix2_found = false;
    rt::Nullable<QString> is_suffix3_text = QStringLiteral("F12");
    rt::Nullable<qint32> il_suffix3_flags = 0;
    bool b_suffix3_found = false;

    void uf_parse_barcode();
    // The cut uf_parse_barcode makes, for any scanned text (the serial scanners' base parse too).
    static QString uf_cut_identifier(const QString& barcode);
    static QString uf_key_text(qint32 key, quint32 keyflags);
    // 1 when the key was taken into a scan, 0 otherwise.
    qint16 uf_process_key(qint32 key, quint32 keyflags);

    QObject* scanOrigin() const { return m_origin; }
    void setScanOrigin(QObject* control) { m_origin = control; }

private:
    bool matches(const QString& text, quint32 keyflags, const rt::Nullable<QString>& markerText,
        const rt::Nullable<qint32>& markerFlags) const;
    bool timedOut() const;
    void complete();
    void reset();

    Clock m_clock;
    QPointer<QObject> m_origin;
};
