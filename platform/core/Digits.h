#pragma once
// Digit values for the number readers of the run time and the file formats (C library conversions,
// INI integers, the registry store's hex values): "0"-"9", then "a"-"z" or "A"-"Z" from 10 on, so
// one table serves every base up to 36. Pure and header-only.

namespace rt {

// Larger than the value of any digit: a reader of base b takes a character while its value is below b.
constexpr int kNotADigit = 99;

constexpr int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return kNotADigit;
}

// 0 to 15 for a hexadecimal digit, -1 for any other character.
constexpr int HexDigitValue(char16_t c)
{
    const int value = DigitValue(c);
    return value < 16 ? value : -1;
}

} // namespace rt
