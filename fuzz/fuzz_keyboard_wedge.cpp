// Feeds the keyboard-wedge decoder arbitrary key streams: three bytes a key (key code, flags with
// two switch bits, milliseconds to the next key in tens), after an optional set of marker keys
// taken from the input. The decoder's flags must stay consistent (a scan in progress exactly while
// its first prefix key is found, found flags only in marker order, a completed code never leaves
// a scan in progress), every answer is 0 or 1, and the cut of a completed code never makes it
// longer. The symbology cut also runs on the raw input as text.
#include "ancestor/globals.h"
#include "ancestor/u_scanner.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t kMaxKeys = 4096; // a scan that long has shown every state many times over

bool consistent(const u_scanner& d)
{
    return d.b_scan_in_progress == d.b_prefix1_found && (!d.b_prefix2_found || d.b_prefix1_found)
        && (!d.b_suffix1_found || d.b_prefix2_found) && (!d.b_suffix2_found || d.b_suffix1_found)
        && !d.b_suffix3_found && (!d.b_code_complete || !d.b_scan_in_progress);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTime now(23, 59, 58); // scans may cross midnight
    u_scanner decoder([&now] { return now; });
    decoder.is_keyboard_scanner_used = QStringLiteral("Y"); // no registry write from the fuzzer

    size_t at = 0;
    if (size >= 6 && data[0] == 0xFF) { // markers from the input: five key codes, their flags in one byte
        const quint8 flags = data[5];
        decoder.is_prefix1_text = u_scanner::uf_key_text(data[1], 0);
        decoder.is_prefix2_text = u_scanner::uf_key_text(data[2], 0);
        decoder.is_suffix1_text = u_scanner::uf_key_text(data[3], 0);
        decoder.is_suffix2_text = u_scanner::uf_key_text(data[4], 0);
        decoder.is_suffix3_text = u_scanner::uf_key_text(data[1] ^ data[4], 0);
        decoder.il_prefix1_flags = flags & 3;
        decoder.il_prefix2_flags = (flags >> 2) & 3;
        decoder.il_suffix1_flags = (flags >> 4) & 3;
        decoder.il_suffix2_flags = (flags >> 6) & 3;
        at = 6;
    }

    for (size_t n = 0; at + 3 <= size && n < kMaxKeys; at += 3, ++n) {
        const qint32 key = data[at];
        const quint8 bits = data[at + 1];
        g_scanner_switch_1 = (bits & 0x40) ? std::optional<bool>(false) : std::nullopt;
        g_scanner_switch_2 = (bits & 0x80) ? std::optional<bool>(false) : std::optional<bool>(true);
        const bool on = !(bits & 0xC0);
        const bool wasInProgress = decoder.b_scan_in_progress;
        const QString before = decoder.is_barcode;
        const qint16 answer = decoder.uf_process_key(key, bits & 3);
        check(answer == 0 || answer == 1);
        check(consistent(decoder));
        if (!on)
            check(answer == 0 && decoder.b_scan_in_progress == wasInProgress && decoder.is_barcode == before);
        if (decoder.b_code_complete)
            check(decoder.is_barcode.size() <= before.size());
        now = now.addMSecs(int(data[at + 2]) * 10);
    }

    u_scanner raw;
    raw.is_barcode = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype length = raw.is_barcode.size();
    const bool framed = raw.is_barcode.startsWith(u']');
    raw.uf_parse_barcode();
    check(framed ? raw.is_barcode.size() == std::max<qsizetype>(0, length - 3) || raw.is_barcode.size() == 10
                 : raw.is_barcode.size() == length);
    g_scanner_switch_1.reset();
    g_scanner_switch_2.reset();
    return 0;
}
