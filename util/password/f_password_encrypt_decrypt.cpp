/*
 * Builds the layout one position at a time. Each pass writes a filler group, stops once the text
 * is used up, and otherwise appends the next character and switches the group size between 3 and
 * 2.
 */
#include "util/password/f_password_encrypt_decrypt.h"

#include <QRandomGenerator>

static_assert(kFillerAlphabet.size() == 92);

namespace {

QChar filler()
{
    int draw = int(QRandomGenerator::global()->bounded(1, 93)); // 1 to 92
    // Remapping a draw of 84 to 85 makes entry 85 twice as likely as any other entry.
    if (draw == kNeverUsedFiller)
        draw = kNeverUsedFiller + 1;
    return kFillerAlphabet[draw - 1];
}

} // namespace

QString f_password_encrypt_decrypt(const rt::Nullable<QString>& text)
{
    const QString trimmed = text.value_or(QString()).trimmed();
    QString result;
    result.reserve(trimmed.size() * 7 / 2 + 3);
    int group = 3;
    for (qsizetype position = 0;; ++position) {
        for (int i = 0; i < group; ++i)
            result += filler();
        // Breaking after the group means n characters get n + 1 groups. For example, "ab" gives 3
        // + 1 + 2 + 1 + 3 = 10 characters.
        if (position >= trimmed.size())
            break;
        result += trimmed[position];
        group = group == 3 ? 2 : 3;
    }
    return result;
}
