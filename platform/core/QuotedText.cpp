#include "platform/core/QuotedText.h"

namespace rt {

namespace {
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';
} // namespace

QString isolated(QStringView text)
{
    if (text.isEmpty())
        return {};
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(QChar(kFirstStrongIsolate)).append(text).append(QChar(kPopDirectionalIsolate));
    return quoted;
}

} // namespace rt
