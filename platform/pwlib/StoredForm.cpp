#include "platform/pwlib/StoredForm.h"

#include "platform/pwlib/PasswordLibrary.h"

#include <sodium.h>

namespace pwlib {

std::optional<quint32> parseV8Value(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxV8Digits)
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10u + quint64(c.unicode() - u'0');
    }
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}

bool sameStoredForm(QStringView stored, QStringView fresh)
{
    if (isFailure(stored) || isFailure(fresh) || stored.size() > kMaxStoredFormLength
        || stored.size() != fresh.size())
        return false;
    // The lengths of stored forms are public (every form of a scheme has one length); only the
    // contents are compared in constant time.
    return sodium_memcmp(stored.utf16(), fresh.utf16(), std::size_t(stored.size()) * sizeof(char16_t)) == 0;
}

} // namespace pwlib
