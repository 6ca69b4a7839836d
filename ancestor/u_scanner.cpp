/*
 * Turns single key events into barcode text. Each key gets a name, and uf_process_key steps
 * through five marker stages, gathering the names of body keys in is_barcode until the last suffix
 * completes the code. Marker tests go through matches, and the body's time limit through timedOut,
 * which reads the injected clock or the server's. complete parses the text, notes once in the
 * registry that a keyboard scanner was used and raises b_code_complete; reset returns every stage
 * flag to idle but keeps is_barcode.
 */
#include "ancestor/u_scanner.h"

#include "ancestor/globals.h"
#include "platform/core/DateFunctions.h"
#include "util/database/f_getsystemdate.h"
#include "util/registry/f_set_registry_setting.h"

namespace {

const QString kShift = QStringLiteral("Shift");

// Names the keys outside the ranges uf_key_text handles itself; an unlisted key gets an empty
// name, which matches only a marker whose text is empty and adds nothing to a body.
QString namedKey(qint32 key)
{
    switch (key) {
    case 8:
        return QStringLiteral("Back");
    case 9:
        return QStringLiteral("Tab");
    case 13:
        return QStringLiteral("Enter");
    case 16:
        return kShift;
    case 17:
        return QStringLiteral("Ctrl");
    case 18:
        return QStringLiteral("Alt");
    case 19:
        return QStringLiteral("Pause");
    case 20:
        return QStringLiteral("Caps");
    case 27:
        return QStringLiteral("Esc");
    case 32:
        return QStringLiteral(" ");
    case 33:
        return QStringLiteral("Pup");
    case 34:
        return QStringLiteral("PDown");
    case 35:
        return QStringLiteral("End");
    case 36:
        return QStringLiteral("Home");
    case 37:
        return QStringLiteral("Left");
    case 38:
        return QStringLiteral("Up");
    case 39:
        return QStringLiteral("Right");
    case 40:
        return QStringLiteral("Down");
    case 44:
        return QStringLiteral("PScr");
    case 45:
        return QStringLiteral("Ins");
    case 46:
        return QStringLiteral("Del");
    case 106:
        return QStringLiteral("Multiply");
    case 186:
        return QStringLiteral(";");
    case 187:
        return QStringLiteral("=");
    case 188:
        return QStringLiteral(",");
    case 189:
        return QStringLiteral("-");
    case 190:
        return QStringLiteral(".");
    case 191:
        return QStringLiteral("/");
    case 192: // this key's name in the vocabulary; configured marker texts may name it so
        return QStringLiteral("Back\"");
    case 219:
        return QStringLiteral("[");
    case 220:
        return QStringLiteral("\\");
    case 221:
        return QStringLiteral("]");
    case 222:
        return QStringLiteral("\"");
    default:
        return QString();
    }
}

} // namespace

// An empty Clock is replaced here, so m_clock can be called without a check; the default takes the
// time-of-day part of the date f_getsystemdate returns.
u_scanner::u_scanner(Clock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = []() -> rt::Nullable<QTime> { return f_getsystemdate().time(); };
}

// Keyflags play no part in the name. Worked: key 50 gives "2", 67 gives "C", 97 gives "kp1" and
// 113 gives "F2" (113 - 111); any other key goes to namedKey.
QString u_scanner::uf_key_text(qint32 key, quint32)
{
    if (key >= 48 && key <= 57)
        return QString(QChar(u'0' + (key - 48)));
    if (key >= 65 && key <= 90)
        return QString(QChar(u'A' + (key - 65)));
    if (key >= 96 && key <= 105)
        return QStringLiteral("kp") + QChar(u'0' + (key - 96));
    if (key >= 112 && key <= 123)
        return QStringLiteral("F") + QString::number(key - 111);
    return namedKey(key);
}

bool u_scanner::matches(const QString& text, quint32 keyflags, const rt::Nullable<QString>& markerText,
    const rt::Nullable<qint32>& markerFlags) const
{
    // Both flags are widened to qint64 so the unsigned key flags compare by value: a marker flag
    // of -1 never equals key flags of 4294967295. A null marker text or flag makes that marker
    // unmatchable.
    return markerText && markerFlags && text == *markerText && qint64(keyflags) == qint64(*markerFlags);
}

bool u_scanner::timedOut() const
{
    const rt::Nullable<QTime> now = m_clock();
    // A missing start, or a missing or invalid time on either side, counts as in time.
    if (!it_scan_start || !now || !it_scan_start->isValid() || !now->isValid())
        return false;
    // Worked: from a start of 10:00:00, a now of 10:00:01 is 1 second and in time, while 10:00:02
    // gives 2 > 1 and times out; a now before the start gives a negative count and stays in time.
    return rt::SecondsAfter(*it_scan_start, *now) > 1;
}

// Each call tests only the stage named by the first found flag still false. Worked with the
// default markers: F11 then A answers 1 and then resets and answers 0, because A is neither prefix
// 2 nor Shift.
qint16 u_scanner::uf_process_key(qint32 key, quint32 keyflags)
{
    b_code_complete = false;
    // The switches are tested before any stage, so turning scanning off in the middle of a scan
    // freezes the stage flags where they are instead of resetting them.
    if (rt::isFalse(g_scanner_switch_1) || rt::isFalse(g_scanner_switch_2))
        return 0;

    const QString text = uf_key_text(key, keyflags);

    // While idle, a key other than prefix 1 returns 0 without touching any state, so ordinary
    // typing passes through unclaimed.
    if (!b_prefix1_found) {
        if (!matches(text, keyflags, is_prefix1_text, il_prefix1_flags))
            return 0;
        b_prefix1_found = true;
        b_scan_in_progress = true;
        // The start time is taken only here; every later body key is measured against it.
        it_scan_start = m_clock();
        is_barcode.clear();
        m_origin = nullptr; // the control that sees this key start the scan claims it
        return 1;
    }
    if (!b_prefix2_found) {
        if (matches(text, keyflags, is_prefix2_text, il_prefix2_flags)) {
            b_prefix2_found = true;
            return 1;
        }
        // A lone Shift between the prefixes is claimed but leaves the stage where it is.
        if (text == kShift)
            return 1;
        reset();
        return 0;
    }
    if (!b_suffix1_found) {
        if (matches(text, keyflags, is_suffix1_text, il_suffix1_flags)) {
            b_suffix1_found = true;
            return 1;
        }
        // The time limit is tested only after the suffix 1 test, so a suffix 1 that arrives late
        // still moves the scan on.
        if (timedOut()) {
            reset();
            return 0;
        }
        // Worked: body keys 65, 16 and 49 append "A", skip the Shift and append "1", giving "A1".
        if (text != kShift)
            is_barcode += text;
        return 1;
    }
    if (!b_suffix2_found) {
        if (matches(text, keyflags, is_suffix2_text, il_suffix2_flags)) {
            b_suffix2_found = true;
            return 1;
        }
        // Any key other than suffix 2 ends the scan here; the body gathered so far stays in
        // is_barcode, but no completion is signalled.
        reset();
        return 0;
    }
    if (matches(text, keyflags, is_suffix3_text, il_suffix3_flags)) {
        complete();
        return 1;
    }
    if (text == kShift)
        return 1;
    reset();
    return 0;
}

// Order matters: b_suffix3_found is set, the text is parsed, b_code_complete is raised, and the
// closing reset clears b_suffix3_found again, so after the call only b_code_complete and
// is_barcode show the result.
void u_scanner::complete()
{
    b_suffix3_found = true;
    uf_parse_barcode();
    // is_keyboard_scanner_used starts as an empty string, so the first completion writes "Y"; once
    // it holds "Y" no further write happens, and a null value never writes.
    if (is_keyboard_scanner_used && *is_keyboard_scanner_used != u"Y") {
        f_set_registry_setting(QStringLiteral("system"), QStringLiteral("keyboardscannerused"),
            QStringLiteral("string"), QStringLiteral("Y"), 0);
        is_keyboard_scanner_used = QStringLiteral("Y");
    }
    b_code_complete = true;
    reset();
}

void u_scanner::reset()
{
    b_prefix1_found = false;
    b_prefix2_found = false;
    b_suffix1_found = false;
    b_suffix2_found = false;
    b_suffix3_found = false;
    b_scan_in_progress = false;
}

void u_scanner::uf_parse_barcode()
{
    is_barcode = uf_cut_identifier(is_barcode);
}

// Worked: "]A0xyz" gives "xyz"; "]C03" followed by fifteen digits leaves a rest of 16 characters,
// so the ten digits after the "3" are returned. Text without a leading "]" comes back as it is,
// and "]" alone or followed by up to two characters gives an empty string.
QString u_scanner::uf_cut_identifier(const QString& barcode)
{
    if (!barcode.startsWith(u']'))
        return barcode;
    const QString identifier = barcode.left(3);
    const QString fourth = barcode.mid(3, 1);
    const QString rest = barcode.mid(3);
    // The identifier compares without regard to case, so "]c0" counts too; a rest of any length
    // other than 16 or 18 keeps the "3" and everything after it.
    if (identifier.toUpper() == u"]C0" && fourth == u"3" && (rest.size() == 16 || rest.size() == 18))
        return rest.mid(1, 10);
    return rest;
}
