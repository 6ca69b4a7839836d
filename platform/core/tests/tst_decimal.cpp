/*
 * Checks rt::Decimal through its public functions: parsing text into a value or no value, the text
 * it prints, the four operators, ordering, rounding and truncating, and conversion to and from
 * binary numbers. Most tests are tables of text in and text out, run through the helpers dec and
 * str. Each parsed value must also print text that parses back to an equal value. Overflow and
 * division by zero must throw rt::RuntimeError instead of giving a result.
 */
#include "platform/core/Decimal.h"
#include "platform/core/RuntimeError.h"

#include <gtest/gtest.h>

using rt::Decimal;

namespace {

// Parses a literal that the test treats as valid. A failed parse is recorded as a non-fatal
// failure naming the text, and the default Decimal is returned so the rest of the test still runs.
Decimal dec(const char* text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

QString str(const Decimal& d)
{
    return d.toString();
}

} // namespace

TEST(Decimal, ParseAndTextForm)
{
    struct Case {
        const char* in;
        const char* out; // nullptr: not a number
    };
    // Each row gives the input text and the printed form expected; a null output means parse must
    // give no value. For example, "0012.3400" loses its leading and trailing zeros to print
    // "12.34", "1.5E-3" moves the point three places left to "0.0015", and "-0" prints without its
    // sign.
    const Case cases[] = {
        { "0", "0" },
        { "-0", "0" },
        { "12.50", "12.5" },
        { " 12.345 ", "12.345" },
        { "+7", "7" },
        { "-0.001", "-0.001" },
        { "1e2", "100" },
        { "1.5E-3", "0.0015" },
        { "0012.3400", "12.34" },
        { "99999999999999999999999999999999999999", "99999999999999999999999999999999999999" },
        { "0.0000000000000000000000000001", "0.0000000000000000000000000001" },
        // Past the 28th place the value is rounded half away from zero.
        { "0.00000000000000000000000000015", "0.0000000000000000000000000002" },
        { "-0.00000000000000000000000000005", "-0.0000000000000000000000000001" },
        { "1e-40", "0" },
        // 39 significant digits: the last is rounded away.
        { "1.23456789012345678901234567890123456789", "1.2345678901234567890123456789" },
        { "", nullptr },
        { " ", nullptr },
        { "1,000", nullptr },
        { "1,5", nullptr },
        { ".5", nullptr },
        { "5.", nullptr },
        { "1 000", nullptr },
        { "abc", nullptr },
        { "1e", nullptr },
        { "100000000000000000000000000000000000000", nullptr }, // 39 whole digits
        { "1e39", nullptr },
        { "1e99999999999", nullptr },
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.in));
        if (!c.out) {
            EXPECT_FALSE(d.has_value()) << c.in;
            continue;
        }
        // ASSERT ends this test here on a failed parse, because the dereferences below need a
        // value.
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
        // The text form reads back as the same value.
        EXPECT_EQ(*Decimal::parse(d->toString()), *d) << c.in;
    }
}

TEST(Decimal, Arithmetic)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // Results are compared as printed text, so a whole result such as -2.5 * 4 must print as
    // "-10". The quotients 1/3 and 2/3 show 28 fraction digits, with the last digit rounded: 2/3
    // ends in 7.
    const Case cases[] = {
        { "0.1", '+', "0.2", "0.3" },
        { "1.005", '-', "2", "-0.995" },
        { "-2.5", '*', "4", "-10" },
        { "12.345", '*', "0.001", "0.012345" },
        // The quotient keeps its precision (not rounded to a whole number).
        { "10", '/', "4", "2.5" },
        { "1", '/', "3", "0.3333333333333333333333333333" },
        { "2", '/', "3", "0.6666666666666666666666666667" },
        { "-2", '/', "3", "-0.6666666666666666666666666667" },
        { "1", '/', "0.0000000000000000000000000001", "10000000000000000000000000000" },
        // Wide paths: aligning scales or the product overflows 128 bits before rounding.
        { "99999999999999999999999999999999999999", '-', "0.5", "99999999999999999999999999999999999999" },
        { "99999999999999999999999999999999999998", '-', "0.4", "99999999999999999999999999999999999998" },
        { "0.0000000000000000000000000001", '+', "9999999999999999999999999999999999999",
            "9999999999999999999999999999999999999" },
        { "1234567890123456789.123456789", '*', "9876543210987654321.987654321",
            "12193263113702179524813290633609205911" },
        { "0.3333333333333333333333333333", '*', "3", "0.9999999999999999999999999999" },
    };
    for (const Case& c : cases) {
        const Decimal a = dec(c.a), b = dec(c.b);
        Decimal r;
        switch (c.op) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        // Any op character other than '+', '-' and '*' divides.
        default:
            r = a / b;
            break;
        }
        EXPECT_EQ(str(r), QString::fromLatin1(c.result)) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(Decimal, OverflowAndDivisionByZeroRaiseTheRunTimeError)
{
    // The largest 38-digit value plus 1, or times 10, would need 39 whole digits, which parse also
    // rejects. Dividing it by 0.1 reaches the same overflow through division. The default Decimal
    // is the zero divisor here.
    const Decimal big = dec("99999999999999999999999999999999999999");
    EXPECT_THROW(big + dec("1"), rt::RuntimeError);
    EXPECT_THROW(big * dec("10"), rt::RuntimeError);
    EXPECT_THROW(dec("1") / Decimal(), rt::RuntimeError);
    EXPECT_THROW(big / dec("0.1"), rt::RuntimeError);
}

TEST(Decimal, CompareByValue)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("-0.5"), dec("0"));
    EXPECT_LT(dec("2.0001"), dec("10"));
    EXPECT_GT(dec("99999999999999999999999999999999999999"), dec("0.0000000000000000000000000001"));
    EXPECT_LT(dec("-99999999999999999999999999999999999999"), dec("-0.0000000000000000000000000001"));
    // Equality and order compare values whatever their scale, while normalized drops the trailing
    // zero, so 1.50 keeps one fraction place.
    EXPECT_EQ(dec("1.50").normalized().scale(), 1);
}

TEST(Decimal, RoundAndTruncate)
{
    struct Case {
        const char* in;
        int places;
        const char* rounded;
        const char* truncated;
    };
    // 9.995 rounded to 2 places carries into the whole part and gives 10. -2.5 rounded to 0 places
    // goes away from zero to -3, while truncating it goes toward zero to -2.
    const Case cases[] = {
        { "12.345", 2, "12.35", "12.34" }, { "-12.345", 2, "-12.35", "-12.34" }, { "2.5", 0, "3", "2" },
        { "-2.5", 0, "-3", "-2" }, { "0.994", 2, "0.99", "0.99" }, { "9.995", 2, "10", "9.99" },
        { "12.3", 5, "12.3", "12.3" }, { "12.3", -1, "12", "12" }, // places below 0 count as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(dec(c.in).round(c.places)), QString::fromLatin1(c.rounded)) << c.in;
        EXPECT_EQ(str(dec(c.in).truncate(c.places)), QString::fromLatin1(c.truncated)) << c.in;
    }
}

TEST(Decimal, ConversionsToAndFromBinary)
{
    // The minimum of qint64 has a larger magnitude than its maximum, and it must still convert
    // exactly.
    EXPECT_EQ(
        str(Decimal::fromInt64(std::numeric_limits<qint64>::min())), QStringLiteral("-9223372036854775808"));
    // fromDouble gives the short text 0.1 for the double 0.1. It gives no value for NaN or for a
    // double past Decimal's 38 whole digits, such as 1e300.
    EXPECT_EQ(str(*Decimal::fromDouble(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(str(*Decimal::fromDouble(-1234.5)), QStringLiteral("-1234.5"));
    EXPECT_FALSE(Decimal::fromDouble(1e300).has_value());
    EXPECT_FALSE(Decimal::fromDouble(std::nan("")).has_value());
    EXPECT_DOUBLE_EQ(dec("-12.75").toDouble(), -12.75);
    // toInt64 truncates toward zero, so -12.75 gives -12. A fraction above the maximum of qint64
    // still truncates into range, but 2^63 itself gives no value.
    EXPECT_EQ(dec("-12.75").toInt64(), -12);
    EXPECT_EQ(dec("9223372036854775807.9").toInt64(), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(dec("9223372036854775808").toInt64().has_value());
}
