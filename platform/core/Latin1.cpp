#include "platform/core/Latin1.h"

namespace rt {

QString fromLatin1Bytes(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray toLatin1Bytes(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        out[i] = u > 0xFF ? kLatin1Replacement : char(u);
    }
    return out;
}

} // namespace rt
