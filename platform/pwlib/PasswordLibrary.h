#pragma once
// The password library: turns password texts into the stored forms that the password history
// and the USERS table keep, and makes salts. The login, password-change and reset code only
// ever store these forms and compare them with fresh ones; nothing is ever turned back into a
// password, so there is no decrypt entry.
//
// Forms, by the history row's scheme:
//   "8.4"  HashPassword: an unsigned 32-bit number (stored as its decimal text). The text is read
//          from its last byte to its first as a decimal number (value * 10 + byte - '0', modulo
//          2^32), run through a 32-step Galois feedback shift register and reduced modulo a
//          prime. For a PIN of up to 8 digits this is the PIN hash of the database-access
//          library, so a legacy PIN and a keypad password of the same digits agree.
//   "9.0"  USHashPassword90: Argon2id of the text's UTF-8 bytes under the scheme's own fixed salt.
//   "9.1"  USEncryptPw912: keyed BLAKE2b (the 32-byte key text) of Argon2id of the text's UTF-8
//          bytes under the 16-byte initialisation text as salt. One-way: the key only makes the
//          form depend on a site secret.
// Text results are URL-safe base64 without padding (A-Z a-z 0-9 - _): they never hold the
// ",Qzt<" field separator of the password-change answer and never begin with "Error1:". Equal
// inputs give equal results (every function but USCryptSalt).
//
// Failure: a text result that begins with "Error1:" (the reason follows; never any input). It
// happens for a key or initialisation text of the wrong length, a text over kMaxInputBytes, a
// salt length out of range, an uninitialised library or a failed derivation. Callers treat such
// a result, and an empty one, as "no form": never stored, never compared (see isFailure).
//
// The Argon2id cost is part of the stored forms: changing kOpsLimit or kMemLimit changes every
// "9.0" and "9.1" form. Nothing here throws.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pwlib {

inline constexpr qsizetype kMaxInputBytes = 4096; // a password text with its salt
inline constexpr qsizetype kKeyBytes = 32; // the "9.1" key text
inline constexpr qsizetype kIvBytes = 16; // the "9.1" initialisation text
inline constexpr int kMaxSaltLength = 64; // characters USCryptSalt makes at most
inline constexpr unsigned long long kOpsLimit = 2; // Argon2id passes
inline constexpr std::size_t kMemLimit = 19u * 1024u * 1024u; // Argon2id memory, bytes
inline constexpr QStringView kFailurePrefix = u"Error1:";

// True once the underlying crypto library is ready; every call below tries to make it so.
bool available();

// Scheme "8.4". The bytes are the 8-bit text the caller hands over (an empty text gives 0).
quint32 HashPassword(QByteArrayView text);

// Scheme "9.0": the password (or its upper-case form, or the default text) followed by the
// history row's salt when there is one.
QString USHashPassword90(const QString& text);

// Scheme "9.1": as above, under the site's key (32 bytes) and initialisation text (16 bytes).
QString USEncryptPw912(const QString& text, const QString& key, const QString& iv);

// A new random salt of the given length in characters ("32" for the history rows), 1 to
// kMaxSaltLength, in the same alphabet as the forms.
QString USCryptSalt(const QString& length);

// True for a result that is no form: empty, or beginning with "Error1:".
bool isFailure(QStringView result);

} // namespace pwlib
