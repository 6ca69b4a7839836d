#pragma once
// Bytes and characters of one code: a serial scanner's byte 0xE9 is the character U+00E9, and
// text handed to 8-bit interfaces (the password library, the bus) goes back byte for byte.
// A character above U+00FF has no byte; it becomes the replacement byte ('?'), never a
// truncated code that would read as another character.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace rt {

inline constexpr char kLatin1Replacement = '?';

inline QChar latin1Char(quint8 byte)
{
    return QChar(char16_t(byte));
}

inline std::optional<quint8> latin1Byte(QChar c)
{
    if (c.unicode() > 0xFF)
        return std::nullopt;
    return quint8(c.unicode());
}

QString fromLatin1Bytes(QByteArrayView bytes);
QByteArray toLatin1Bytes(QStringView text);

// When every character of `text` is ASCII, writes its bytes to `out` (text.size() of them, nothing
// after) and answers true; else answers false and writes nothing. An ASCII text's UTF-8 is these
// bytes, so the usual text skips a conversion. Two plain passes: the compiler makes both wide.
inline bool narrowAscii(QStringView text, char* out)
{
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    char16_t high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= in[i];
    if (high >= 0x80)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(in[i]);
    return true;
}

} // namespace rt
