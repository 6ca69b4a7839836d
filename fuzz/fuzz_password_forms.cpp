// Feeds the readers of password texts with arbitrary input: the "8.4" number of a stored history
// row, the comparison of a stored form with a fresh one, the salt length, the keypad forms of a
// typed password or PIN and the character rule. Properties: a stored number reads back to its
// own decimal text; a form never matches a failure; keypad forms are ASCII digits, a PIN's is
// never longer than the PIN and a digit text keeps its digits; the character rule agrees with
// the text's codes.
#include "util/password/f_convert_password_85.h"
#include "util/password/f_isvalidpwstring.h"

#include "platform/pwlib/PasswordLibrary.h"
#include "platform/pwlib/StoredForm.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool asciiDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

constexpr int kMaxInput = 4096; // a password text with its salt at most

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const auto number = pwlib::parseV8Value(text)) {
        // Only leading zeros may differ between the text and the number's own decimal text.
        QString digits = text;
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        check(QString::number(*number) == digits);
    }

    const qsizetype half = text.size() / 2;
    const QString stored = text.left(half), fresh = text.mid(half);
    if (pwlib::sameStoredForm(stored, fresh))
        check(stored == fresh && !pwlib::isFailure(stored));
    check(!pwlib::sameStoredForm(QStringLiteral("Error1:") + stored, QStringLiteral("Error1:") + stored));

    const QString salt = pwlib::USCryptSalt(text);
    check(pwlib::isFailure(salt) || (salt.size() >= 1 && salt.size() <= pwlib::kMaxSaltLength));

    const QString password = f_convert_password_85(text);
    check(asciiDigits(password));
    check(password.size() <= 2 * text.size());
    if (asciiDigits(text))
        check(password == text);

    const QString pin = f_convert_alpha_pin(text);
    check(asciiDigits(pin) && pin.size() <= text.size());

    QString message;
    bool printable = true;
    for (QChar c : text)
        printable = printable && c.unicode() >= 32 && c.unicode() <= 126;
    check(f_isvalidpwstring(text, message) == printable);
    check(message.isEmpty() == printable);
    return 0;
}
