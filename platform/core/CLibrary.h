#pragma once
// The C-library behaviour the bus diagnostic program was written against, on a 32-bit
// platform: long and unsigned long were 32 bits and the "C" locale classified characters.
// On 64-bit Linux the same calls would read wider numbers and classify by locale, so these
// helpers pin the old behaviour down.

#include <QByteArrayView>
#include <QString>

#include <cstdarg>

namespace rt {

// strtoul with a 32-bit unsigned long: leading white space, an optional sign (a "-" negates in
// 32-bit unsigned arithmetic), digits of the base (0 = by prefix, 16 allows "0x"); it stops at
// the first character that is not a digit of the base. A magnitude beyond 0xFFFFFFFF gives
// 0xFFFFFFFF. *end (when given) points past the last digit read, or at text when none was read.
// *outOfRange (when given) says whether the number did not fit, where strtoul sets errno to ERANGE.
quint32 strtoul32(const char* text, const char** end, int base, bool* outOfRange = nullptr);
// strtol with a 32-bit long: as above, saturating to -2147483648..2147483647.
qint32 strtol32(const char* text, const char** end, int base, bool* outOfRange = nullptr);

// "C"-locale classification: only ASCII letters and digits count; bytes from 0x80 never do.
bool cIsAlpha(int c);
bool cIsDigit(int c);
bool cIsAlnum(int c);

// Keyword comparison without regard to ASCII letter case (<0, 0, >0); other bytes compare by
// their unsigned value.
int compareAsciiNoCase(QByteArrayView a, QByteArrayView b);

// printf formatting for the program's messages ("%lx", "%.8lx", "%08lx", "%u", "%d", "%lu",
// "0x%lx"). The compiler checks the arguments against the format; pass a 32-bit value to %lx as
// (unsigned long). The result is Latin-1 text.
QString formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace rt
