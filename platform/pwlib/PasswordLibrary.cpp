/*
 * Computes the stored password forms with libsodium. Each text entry starts the library, copies
 * its texts into SecretBytes buffers that are wiped on exit, and checks lengths. It then runs
 * Argon2id (plus a keyed BLAKE2b for "9.1"), wipes the raw bytes and returns unpadded URL-safe
 * base64. Every refusal returns a text built by failure. HashPassword needs no library.
 */
#include "platform/pwlib/PasswordLibrary.h"

#include <sodium.h>

#include <array>
#include <atomic>

namespace pwlib {

namespace {

// The feedback shift register and the prime of the "8.4" form. Shared with the PIN hash of the
// database-access library: stored PINs and "8.4" passwords were made with these.
constexpr int kShiftSteps = 32;
constexpr quint32 kFeedbackMask = 0x04C11DB7u;
constexpr quint32 kPrime = 4294967291u; // the largest prime below 2^32

// The "9.0" form's fixed salt: 16 bytes, the salt size Argon2id takes.
constexpr char kScheme90Salt[] = "pwlib scheme 9.0";
// These tie the header's sizes to libsodium's, so a change that gives the fixed salt, the
// initialisation text or the key an unusable size stops the build.
static_assert(sizeof kScheme90Salt - 1 == crypto_pwhash_SALTBYTES);
static_assert(kIvBytes == crypto_pwhash_SALTBYTES);
static_assert(kKeyBytes >= crypto_generichash_KEYBYTES_MIN && kKeyBytes <= crypto_generichash_KEYBYTES_MAX);

constexpr std::size_t kFormBytes = 32;

QString failure(const char* reason)
{
    // For example, failure("the text is too long") gives "Error1: the text is too long".
    return kFailurePrefix.toString() + QLatin1Char(' ') + QLatin1String(reason);
}

QString base64(const unsigned char* bytes, std::size_t size)
{
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length counts the terminating NUL, so 32 bytes need 44: 43 characters and the
    // NUL, where fromLatin1 stops.
    QByteArray text(qsizetype(sodium_base64_ENCODED_LEN(size, variant)), Qt::Uninitialized);
    sodium_bin2base64(text.data(), std::size_t(text.size()), bytes, size, variant);
    return QString::fromLatin1(text.constData()); // up to the terminating NUL
}

// Wipes the UTF-8 copy of a password when it goes out of scope.
struct SecretBytes {
    QByteArray bytes;
    explicit SecretBytes(const QString& text)
        : bytes(text.toUtf8())
    {
    }
    ~SecretBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
};

bool argon2id(std::array<unsigned char, kFormBytes>& out, const QByteArray& text, const unsigned char* salt)
{
    return crypto_pwhash(out.data(), out.size(), text.constData(),
               static_cast<unsigned long long>(text.size()), salt, kOpsLimit, kMemLimit,
               crypto_pwhash_ALG_ARGON2ID13)
        == 0;
}

} // namespace

bool available()
{
    static std::atomic<bool> ready { false };
    if (!ready.load())
        ready = sodium_init() >= 0;
    return ready.load();
}

quint32 HashPassword(QByteArrayView text)
{
    quint32 value = 0;
    // Example: for "12" the loop takes 2 first, then computes 2 * 10 + 1, giving 21. A non-digit
    // byte wraps modulo 2^32 instead of failing.
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        value = value * 10u + quint32(quint8(text[i])) - quint32('0');

    quint32 reg = value;
    quint32 result = 0;
    // Each step copies the register's lowest bit into bit "bit" of the result, then shifts left,
    // folding in kFeedbackMask when the top bit falls off. An input of 0 stays 0 all the way.
    for (int bit = 0; bit < kShiftSteps; ++bit) {
        result |= (reg & 1u) << bit;
        const bool carry = (reg & 0x80000000u) != 0;
        reg <<= 1;
        if (carry)
            reg ^= kFeedbackMask;
    }
    // Only results from kPrime up to 2^32 - 1 change here; they fold to 0 to 4.
    return result % kPrime;
}

QString USHashPassword90(const QString& text)
{
    if (!available())
        return failure("the password library could not start");
    SecretBytes bytes(text);
    // The length is checked on the UTF-8 bytes, so a text with fewer characters than
    // kMaxInputBytes can still be refused.
    if (bytes.bytes.size() > kMaxInputBytes)
        return failure("the text is too long");
    std::array<unsigned char, kFormBytes> out {};
    if (!argon2id(out, bytes.bytes, reinterpret_cast<const unsigned char*>(kScheme90Salt)))
        return failure("the derivation failed");
    const QString form = base64(out.data(), out.size());
    sodium_memzero(out.data(), out.size());
    return form;
}

QString USEncryptPw912(const QString& text, const QString& key, const QString& iv)
{
    if (!available())
        return failure("the password library could not start");
    SecretBytes keyBytes(key);
    SecretBytes ivBytes(iv);
    // The key and initialisation text are checked before the password text is converted. Both
    // sizes count UTF-8 bytes, so a 16-character text with a non-ASCII character is refused.
    if (keyBytes.bytes.size() != kKeyBytes)
        return failure("the key must be 32 bytes");
    if (ivBytes.bytes.size() != kIvBytes)
        return failure("the initialisation text must be 16 bytes");
    SecretBytes bytes(text);
    if (bytes.bytes.size() > kMaxInputBytes)
        return failure("the text is too long");
    std::array<unsigned char, kFormBytes> stretched {};
    if (!argon2id(stretched, bytes.bytes, reinterpret_cast<const unsigned char*>(ivBytes.bytes.constData())))
        return failure("the derivation failed");
    std::array<unsigned char, kFormBytes> out {};
    // The stretched bytes are wiped right after hashing and before encoding, so only the final
    // form leaves the function.
    crypto_generichash(out.data(), out.size(), stretched.data(), stretched.size(),
        reinterpret_cast<const unsigned char*>(keyBytes.bytes.constData()),
        std::size_t(keyBytes.bytes.size()));
    sodium_memzero(stretched.data(), stretched.size());
    const QString form = base64(out.data(), out.size());
    sodium_memzero(out.data(), out.size());
    return form;
}

QString USCryptSalt(const QString& length)
{
    bool ok = false;
    const int chars = length.trimmed().toInt(&ok);
    // The range is checked before the library is started, so an out-of-range length is refused the
    // same way whether or not the library could start.
    if (!ok || chars < 1 || chars > kMaxSaltLength)
        return failure("the salt length must be 1 to 64");
    if (!available())
        return failure("the password library could not start");
    std::array<unsigned char, (kMaxSaltLength * 3 + 3) / 4> random {};
    // This gives enough random bytes for at least chars characters. 32 gives 24 bytes and exactly
    // 32 characters; 1 gives 1 byte, whose 2 characters are cut to 1; 64 gives 48, the array's
    // size.
    const std::size_t bytes = std::size_t(chars * 3 + 3) / 4;
    randombytes_buf(random.data(), bytes);
    return base64(random.data(), bytes).left(chars);
}

bool isFailure(QStringView result)
{
    return result.isEmpty() || result.startsWith(kFailurePrefix);
}

} // namespace pwlib
