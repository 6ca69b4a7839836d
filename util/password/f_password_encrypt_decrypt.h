#pragma once
// f_password_encrypt_decrypt: hides a password among random filler characters. This is
// obfuscation, not encryption: whoever knows the layout reads the password back, so it protects
// nothing against a reader who has the text; it exists because the applications' readers expect
// this layout.
//
// The text is trimmed of blanks. Around and between its characters stand filler groups of three
// and two characters, alternately (3, c1, 2, c2, 3, c3, ...), so the characters stand at 1-based
// positions 4, 7, 11, 14, 18, 21, ... unchanged; the result holds n + 1 groups. Fillers are drawn
// from kFillerAlphabet (92 printable ASCII characters, the blank among them) with the generator of
// QRandomGenerator::global(); a draw of the 84th entry takes the 85th, so the 84th never appears.
// A result may begin or end with a blank: callers pass it on untrimmed. A null text counts as "";
// any length is served. Nothing here throws.

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringView>

inline constexpr QStringView kFillerAlphabet
    = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ !\"#$%&()*+,-./:;<=>?@[]^_{|}~";
inline constexpr int kNeverUsedFiller = 84; // 1-based

QString f_password_encrypt_decrypt(const rt::Nullable<QString>& text);
