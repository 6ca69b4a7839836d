/*
 * Turns text into digits one character at a time. Both functions share one keypad table. Static
 * checks pin the symbol codes so that no two-digit code can be mistaken for a capital's "1x" pair
 * or for the catch-all "99".
 */
#include "util/password/f_convert_password_85.h"

#include "platform/core/TextFunctions.h"

namespace {

static_assert(kPasswordSymbols.size() == 29);
// Capitals give "12" to "19" and the 29 symbols take 20 to 48, so these two ranges and 99 never
// overlap.
static_assert(kFirstSymbolCode + 28 < 99 && kFirstSymbolCode > 19, "codes clear of the capitals and of 99");

// The keypad digit of a lower-case ASCII letter.
QChar keypadDigit(char16_t lower)
{
    static constexpr char kDigits[] = "22233344455566677778889999";
    // The table is indexed by the offset from 'a', and callers pass only a-z. For example, 'q' is
    // offset 16 and reads '7'.
    return QLatin1Char(kDigits[lower - u'a']);
}

} // namespace

QString f_convert_password_85(const rt::Nullable<QString>& text)
{
    if (!text)
        return QString();
    const QString trimmed = rt::Trim(*text);
    QString result;
    // Each character adds at most two digits.
    result.reserve(trimmed.size() * 2);
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            result += c;
        } else if (u >= u'a' && u <= u'z') {
            result += keypadDigit(u);
        } else if (u >= u'A' && u <= u'Z') {
            result += QLatin1Char('1');
            // For example, 'Q' gives "1" followed by the digit of 'q', so "17".
            result += keypadDigit(char16_t(u - u'A' + u'a'));
        } else if (const qsizetype at = kPasswordSymbols.indexOf(c); at >= 0) {
            // For example, '@' stands at index 1 of the list and gives 20 + 1 = "21".
            result += QString::number(kFirstSymbolCode + at);
        } else {
            result += QLatin1String("99");
        }
    }
    return result;
}

QString f_convert_alpha_pin(const rt::Nullable<QString>& pin)
{
    if (!pin)
        return QString();
    QString result;
    for (QChar c : *pin) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            result += c;
        else if (u >= u'A' && u <= u'Z')
            result += keypadDigit(char16_t(u - u'A' + u'a'));
        else if (u >= u'a' && u <= u'z')
            result += keypadDigit(u);
    }
    return result;
}
