/*
 * C-style helpers: 32-bit strtoul and strtol built on one shared digit scanner, ASCII-only
 * character tests and case-blind comparison, and printf formatting into a bounded buffer.
 */
#include "platform/core/CLibrary.h"

#include "platform/core/Digits.h"

#include <QByteArray>

#include <cstdio>

namespace rt {

namespace {

constexpr quint64 kMaxULong32 = 0xFFFFFFFFULL;
constexpr int kMaxFormattedLength = 4096; // longer messages are cut

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct Scanned {
    bool negative = false;
    bool any = false;
    // Once above kMaxULong32 it stops growing, so even base 36 cannot overflow 64 bits.
    quint64 magnitude = 0; // saturates just above kMaxULong32
    const char* end = nullptr;
};

Scanned scan(const char* text, int base)
{
    Scanned r;
    r.end = text;
    // A null text or a base outside 0 and 2..36 reads nothing and leaves end at text.
    if (!text || base < 0 || base == 1 || base > 36)
        return r;
    const char* p = text;
    while (isSpace(*p))
        ++p;
    if (*p == '+' || *p == '-') {
        r.negative = *p == '-';
        ++p;
    }
    // "0x" counts as a prefix only before a hex digit; otherwise only the 0 is read.
    const bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(quint8(p[2])) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // Base 0 without the prefix reads a leading 0 as octal, as C does.
        base = p[0] == '0' ? 8 : 10;
    }
    for (; DigitValue(quint8(*p)) < base; ++p) {
        r.any = true;
        if (r.magnitude <= kMaxULong32)
            r.magnitude = r.magnitude * quint64(base) + quint64(DigitValue(quint8(*p)));
    }
    // With no digit, end stays at text even past blanks and sign.
    if (r.any)
        r.end = p;
    return r;
}

} // namespace

quint32 strtoul32(const char* text, const char** end, int base, bool* outOfRange)
{
    const Scanned s = scan(text, base);
    if (end)
        *end = s.end;
    if (outOfRange)
        *outOfRange = s.magnitude > kMaxULong32;
    // Example: "4294967296" sets outOfRange and gives 0xFFFFFFFF.
    if (s.magnitude > kMaxULong32)
        return quint32(kMaxULong32);
    const quint32 m = quint32(s.magnitude);
    // A negated value wraps as C's strtoul does: "-1" gives 0xFFFFFFFF.
    return s.negative ? quint32(0u - m) : m;
}

qint32 strtol32(const char* text, const char** end, int base, bool* outOfRange)
{
    const Scanned s = scan(text, base);
    if (end)
        *end = s.end;
    if (outOfRange)
        *outOfRange = s.magnitude > (s.negative ? 0x80000000ULL : 0x7FFFFFFFULL);
    // "-2147483648" is in range and gives the lowest value; anything larger in magnitude is
    // clamped to it.
    if (s.negative)
        return s.magnitude >= 0x80000000ULL ? qint32(-2147483647 - 1) : -qint32(s.magnitude);
    return s.magnitude > 0x7FFFFFFFULL ? qint32(0x7FFFFFFF) : qint32(s.magnitude);
}

bool cIsAlpha(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool cIsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool cIsAlnum(int c)
{
    return cIsAlpha(c) || cIsDigit(c);
}

int compareAsciiNoCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        auto lower = [](char c) { return quint8(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
        const quint8 x = lower(a[i]);
        const quint8 y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Only A to Z are folded; with equal leading bytes the shorter text sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString formatC(const char* format, ...)
{
    char buffer[kMaxFormattedLength];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return QString();
    // vsnprintf returns the full length wanted, so a longer message is cut to 4095 characters.
    return QString::fromLatin1(buffer, std::min(n, kMaxFormattedLength - 1));
}

} // namespace rt
