// The filler layout: lengths, the places of the text's characters, what the fillers are.

#include "util/password/f_password_encrypt_decrypt.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// 1-based positions of the text's characters: 4, 7, 11, 14, 18, ...
QList<qsizetype> textPositions(qsizetype n)
{
    QList<qsizetype> positions;
    qsizetype at = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // The gaps alternate 4 and 3 because the groups before the characters alternate 3 and 2,
        // giving 4, 7, 11, 14.
        at += (i % 2 == 0) ? 4 : 3;
        positions << at;
    }
    return positions;
}

TEST(FPasswordEncryptDecrypt, LayoutAndFillers)
{
    struct Case {
        const char* text;
        const char* trimmed;
        qsizetype length;
    };
    // Each length is the trimmed length plus the n + 1 groups. "a b" has 3 characters and groups
    // 3, 2, 3, 2, giving 13; six characters give 6 + 18 = 24.
    const Case cases[] = {
        { "", "", 3 },
        { "   ", "", 3 },
        { "a", "a", 6 },
        { "ab", "ab", 10 },
        { " a b ", "a b", 13 },
        { "5318xy", "5318xy", 24 },
    };
    // This is the alphabet entry that a draw of 84 is moved away from, so it must never appear.
    const QChar never = kFillerAlphabet[kNeverUsedFiller - 1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString trimmed = QString::fromUtf8(c.trimmed);
        const QList<qsizetype> at = textPositions(trimmed.size());
        // Many rounds are run because each call draws fresh fillers.
        for (int round = 0; round < 200; ++round) {
            const QString out = f_password_encrypt_decrypt(QString::fromUtf8(c.text));
            ASSERT_EQ(out.size(), c.length);
            QString read;
            for (qsizetype i = 0; i < out.size(); ++i) {
                // i + 1 turns the 0-based index into the 1-based positions.
                if (at.contains(i + 1)) {
                    read += out[i];
                    continue;
                }
                ASSERT_TRUE(kFillerAlphabet.contains(out[i])) << i;
                ASSERT_NE(out[i], never);
            }
            ASSERT_EQ(read, trimmed);
        }
    }
    // Characters outside the alphabet pass through; the fillers differ from call to call.
    const QString odd = QStringLiteral("é\tß");
    // "é" stands at index 3, after the first group of three, showing that characters outside the
    // alphabet are kept as they are.
    EXPECT_EQ(f_password_encrypt_decrypt(odd).mid(3, 1), QStringLiteral("é"));
    // This relies on the random fillers making two calls on the same text differ.
    EXPECT_NE(
        f_password_encrypt_decrypt(QStringLiteral("pw")), f_password_encrypt_decrypt(QStringLiteral("pw")));
    // A null text counts as "" and gives a single group of three fillers.
    EXPECT_EQ(f_password_encrypt_decrypt(std::nullopt).size(), 3);
}

} // namespace
