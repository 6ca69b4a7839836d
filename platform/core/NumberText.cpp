/*
 * Splits a number text into sign, whole digits, fraction digits and exponent without converting
 * any digits, so each caller does its own arithmetic on the parts. The digit fields are views into
 * the text passed in, so that text must outlive the result. Any text outside the grammar gives
 * nullopt, and that is all IsNumber checks.
 */
#include "platform/core/NumberText.h"

namespace rt {

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    return i;
}

} // namespace

std::optional<NumberText> scanNumber(QStringView text)
{
    // The limit counts the surrounding blanks too, since it is checked before trimming.
    if (text.size() > NumberText::kMaxLength)
        return std::nullopt;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    text = text.sliced(begin, end - begin);

    NumberText out;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        out.negative = text[i] == u'-';
        ++i;
    }
    qsizetype digitsEnd = skipDigits(text, i);
    // Also refuses an empty or all-blank text and a lone sign.
    if (digitsEnd == i)
        return std::nullopt;
    out.wholeDigits = text.sliced(i, digitsEnd - i);
    i = digitsEnd;

    if (i < text.size() && text[i] == u'.') {
        digitsEnd = skipDigits(text, i + 1);
        if (digitsEnd == i + 1)
            return std::nullopt;
        out.fractionDigits = text.sliced(i + 1, digitsEnd - i - 1);
        i = digitsEnd;
    }

    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        digitsEnd = skipDigits(text, i);
        if (digitsEnd == i)
            return std::nullopt;
        int exponent = 0;
        for (; i < digitsEnd; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // Clamping on every digit keeps the int from overflowing: "1e99999" stores 9999.
            if (exponent > NumberText::kMaxExponent)
                exponent = NumberText::kMaxExponent;
        }
        out.exponent = negativeExponent ? -exponent : exponent;
    }

    // Anything left over, such as "12a" or a blank inside the number ("1 2"), refuses the whole
    // text.
    if (i != text.size())
        return std::nullopt;
    return out;
}

bool IsNumber(QStringView text)
{
    return scanNumber(text).has_value();
}

} // namespace rt
