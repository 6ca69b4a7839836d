/*
 * Tests five text helpers through tables and direct checks, each covering null and empty inputs
 * beside ordinary ones. t() wraps a UTF-8 literal as a nullable text, and show() quotes a present
 * value or prints <null>, so failure output tells a null, an empty text and surrounding spaces
 * apart. The f_get_next_parm test calls the function several times on one list variable, because
 * each call both returns a field and rewrites that list; every other test compares one return
 * value per call.
 */
#include "util/supply/f_build_supply_text.h"
#include "util/text/f_get_next_parm.h"
#include "util/text/f_round_or_truncate.h"
#include "util/text/f_strip_chars.h"
#include "util/text/f_trim_trailing_zeros.h"

#include <gtest/gtest.h>

namespace {

const rt::Nullable<QString> null;

rt::Nullable<QString> t(const char* s)
{
    return QString::fromUtf8(s);
}

// Quotes present text so that an empty result or a trailing space stays visible in a failure
// message.
std::string show(const rt::Nullable<QString>& s)
{
    return s ? "'" + s->toStdString() + "'" : "<null>";
}

} // namespace

// Each list is taken apart field by field; after every call the field and the rest of the
// list are checked, with every delimiter the system's parameters and saved settings use.
TEST(f_get_next_parm, TakesFieldsOffTheFront)
{
    const struct {
        rt::Nullable<QString> list;
        rt::Nullable<QString> delimiter;
        // Steps run in order on the same list, each pair being what one call returns and what it
        // leaves behind.
        std::vector<std::pair<rt::Nullable<QString>, rt::Nullable<QString>>> steps; // field, list after
    } cases[] = {
        { t("a, b ,c"), t(","),
            { { t("a"), t(" b ,c") }, { t("b"), t("c") }, { t("c"), t("") }, { t(""), t("") } } },
        { t(",b"), t(","), { { t(""), t("b") }, { t("b"), t("") } } },
        { t("1;0;Y"), t(";"), { { t("1"), t("0;Y") }, { t("0"), t("Y") }, { t("Y"), t("") } } },
        { t("x;;y;;"), t(";;"), { { t("x"), t("y;;") }, { t("y"), t("") }, { t(""), t("") } } },
        { t("a;;;b"), t(";;"), { { t("a"), t(";b") }, { t(";b"), t("") } } },
        { t("( ;;qty;;=;; 5 ;;"), t(";;"),
            { { t("("), t("qty;;=;; 5 ;;") }, { t("qty"), t("=;; 5 ;;") }, { t("="), t(" 5 ;;") },
                { t("5"), t("") } } },
        { t("jdoe,Qzt<old pw ,Qzt<,Qzt<x"), t(",Qzt<"),
            { { t("jdoe"), t("old pw ,Qzt<,Qzt<x") }, { t("old pw"), t(",Qzt<x") }, { t(""), t("x") },
                { t("x"), t("") } } },
        { t("a,Qzt"), t(",Qzt<"), { { t("a,Qzt"), t("") } } }, // a part of the delimiter is text
        { t("   "), t(","), { { t(""), t("") } } },
        { null, t(","), { { t(""), t("") } } }, // a null list becomes ""
        { t("a,b"), t(""),
            { { t("a,b"), t("a,b") }, { t("a,b"), t("a,b") } } }, // no delimiter: nothing moves
        { t("a,b"), null, { { t("a,b"), t("a,b") } } },
        { null, t(""), { { null, null } } },
    };
    for (const auto& c : cases) {
        // A fresh copy per case, because the calls consume it; n counts the steps for the failure
        // message.
        rt::Nullable<QString> list = c.list;
        int n = 0;
        for (const auto& [field, rest] : c.steps) {
            ++n;
            // Trace of the first row: "a, b ,c" by "," gives "a" and leaves " b ,c"; the next call
            // gives "b" and leaves "c"; after "c" the list is "" and every further call gives ""
            // and leaves "". In "a;;;b" by ";;" the first occurrence is taken, so the spare ";"
            // stays at the front of the rest.
            EXPECT_EQ(f_get_next_parm(list, c.delimiter), field)
                << show(c.list) << " by " << show(c.delimiter) << " step " << n;
            EXPECT_EQ(list, rest) << show(c.list) << " by " << show(c.delimiter) << " step " << n;
        }
    }
}

// Each character is removed wherever it occurs, and a text without any of them comes back equal.
TEST(f_strip_chars, RemovesLineBreaksTabsAndColons)
{
    EXPECT_EQ(f_strip_chars(t("12:30\r\n")), t("1230"));
    EXPECT_EQ(f_strip_chars(t("a\tb:c\nd\re")), t("abcde"));
    EXPECT_EQ(f_strip_chars(t("plain text")), t("plain text"));
    EXPECT_EQ(f_strip_chars(null), null);
}

// Rows cover trimming that stops at the point ("100.10" keeps its "1"), a lone point that stays
// because it is only one character, and ".0", which loses both the zero and the point.
TEST(f_trim_trailing_zeros, StopsAtThePoint)
{
    const struct {
        rt::Nullable<QString> in, out;
    } cases[] = {
        { t("12.500"), t("12.5") },
        { t("12.000"), t("12") },
        { t("100."), t("100") },
        { t("120"), t("120") },
        { t("0.0"), t("0") },
        { t(".0"), t("") },
        { t("."), t(".") },
        { t("0"), t("0") },
        { t(""), t("") },
        { t("100.10"), t("100.1") },
        { null, null },
    };
    for (const auto& c : cases)
        EXPECT_EQ(f_trim_trailing_zeros(c.in), c.out) << show(c.in);
}

// As the expectations show, the second text appears only when the first is empty, each middle
// piece that is not null is followed by one space even when empty, and the last piece is wrapped
// as "(IC: ...)" unless it is null.
TEST(f_build_supply_text, OnlyNullOmitsAPiece)
{
    EXPECT_EQ(
        f_build_supply_text(t("Gauze"), t("Alt"), t("4x4"), null, null, t("123")), "Gauze   - 4x4 (IC: 123)");
    EXPECT_EQ(f_build_supply_text(t(""), t("Alt"), null, null, null, null), "Alt   - ");
    EXPECT_EQ(f_build_supply_text(t("Gauze"), null, t(""), t(""), t(""), t("")), "Gauze   -    (IC: )");
    EXPECT_EQ(f_build_supply_text(null, null, t("a"), t("b"), t("c"), null), "   - a b c ");
}

// Places are counted on the trimmed text, so " 7 " with 0 places comes back as "7" although
// nothing is cut, whereas "  " is no number and keeps its spaces. With 0 places, "2.5" rounds half
// away from zero to "3".
TEST(f_round_or_truncate, ConvertsOnlyWhenThereAreTooManyPlaces)
{
    const struct {
        rt::Nullable<QString> value;
        rt::Nullable<qint16> decimals;
        rt::Nullable<bool> round, zeroIfNull;
        rt::Nullable<QString> out;
    } cases[] = {
        { t(" 12.345 "), 2, true, false, t("12.35") },
        { t(" 12.345 "), 2, false, false, t("12.34") },
        { t("12.345"), 2, std::nullopt, false, t("12.34") }, // a null switch cuts
        { t("-12.345"), 2, true, false, t("-12.35") }, // half away from zero
        { t("-12.349"), 2, false, false, t("-12.34") }, // cut toward zero
        { t("12.3"), 2, true, false, t("12.3") },
        { t("1.50"), 2, true, false, t("1.50") }, // the caller's own characters
        { t(" 7 "), 0, true, false, t("7") },
        { t("2.5"), 0, true, false, t("3") },
        { t("12.345"), std::nullopt, true, false, t("12.345") },
        { t("abc"), 2, true, false, t("abc") },
        { t("  "), 2, true, false, t("  ") },
        { null, 2, false, true, t("0") },
        { null, 2, false, false, null },
    };
    // Each failure names the input value, so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(f_round_or_truncate(c.value, c.decimals, c.round, c.zeroIfNull), c.out) << show(c.value);
}
