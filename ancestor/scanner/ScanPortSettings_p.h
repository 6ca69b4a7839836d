#pragma once
// The scanner's stored line settings: the text "port;baud;data bits;stop bits;parity;XON/XOFF"
// kept in the registry value "scannerport" of section "system" (and "0": take every setting from
// the control). Fields are taken off the front with f_get_next_parm and ";", each trimmed; a text
// with fewer fields has empty ones at its end; text after the sixth field is ignored.
// A field is usable when it is a number whose value, truncated toward zero, is greater than 0 in
// its setting's range (16-bit for port, data bits and stop bits, 32-bit for the baud rate): text,
// "", "0", negatives and values out of range are not usable. Parity and XON/XOFF are carried in
// the layout but nothing applies them.
// The text is outside input (any user may edit the registry): at most kMaxTextLength characters
// are read; nothing here throws.

#include <QString>

#include <array>

struct ScanPortSettings {
    static constexpr int kFields = 6;
    static constexpr qsizetype kMaxTextLength = 1024;
    enum Field { Port, Baud, DataBits, StopBits, Parity, XonXoff };

    std::array<QString, kFields> fields;

    static ScanPortSettings parse(const QString& text);

    // The field's value when usable (16-bit for every field but the baud rate), else 0.
    qint32 usable(Field field) const;
    static qint32 usable16(const QString& text);
    static qint32 usable32(const QString& text);

    // The text the port set-up stores: "port;baud;data bits;stop bits;;".
    static QString format(
        const QString& port, const QString& baud, const QString& dataBits, const QString& stopBits);

    // The stored text rewritten to start with `port` (the port opened from the INI override):
    // "" when the stored text (trimmed) already starts with that port, nothing to write; the port
    // alone when nothing is stored; else the port and the stored fields after the first.
    static QString withPort(const QString& stored, const QString& port);
};
