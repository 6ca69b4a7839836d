#include "platform/core/Latin1.h"

#include <gtest/gtest.h>

TEST(Latin1, BytesAndCharactersKeepTheirCode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = rt::fromLatin1Bytes(all);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(text[b].unicode(), b);
        EXPECT_EQ(rt::latin1Char(quint8(b)), text[b]);
        EXPECT_EQ(rt::latin1Byte(text[b]), quint8(b));
    }
    EXPECT_EQ(rt::toLatin1Bytes(text), all);
    // A character without a byte becomes '?', not its low byte (U+0141 is not 'A').
    EXPECT_EQ(rt::toLatin1Bytes(u"a\u0141b"), QByteArray("a?b"));
    EXPECT_FALSE(rt::latin1Byte(QChar(u'\u20AC')).has_value());
}
