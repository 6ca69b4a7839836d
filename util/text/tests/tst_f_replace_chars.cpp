/*
 * Checks f_replace_chars against a table of text, searched text, replacement and expected result.
 * The rows show that matching is whole-substring and case-sensitive, and that a replacement that
 * contains the searched text is not searched again: "aaa" with "a" to "aa" gives six a's. A null
 * text stays null, and a null replacement or a null or empty searched text returns the text
 * unchanged.
 */
#include "util/text/f_replace_chars.h"

#include <gtest/gtest.h>

TEST(f_replace_chars, Table)
{
    const rt::Nullable<QString> null;
    const struct {
        rt::Nullable<QString> text, oldText, newText, result;
    } cases[] = {
        { QStringLiteral("a\r\nb\r\n\r\nc"), QStringLiteral("\r\n"), QStringLiteral(";"),
            QStringLiteral("a;b;;c") },
        { QStringLiteral("a\nb\r"), QStringLiteral("\r\n"), QStringLiteral(";"), QStringLiteral("a\nb\r") },
        { QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"),
            QStringLiteral("aaaaaa") }, // goes on behind
        { QStringLiteral("Value is low"), QStringLiteral("value"), QStringLiteral("PIN"),
            QStringLiteral("Value is low") },
        { QStringLiteral("Value is low"), QStringLiteral("Value"), QStringLiteral("vALUE"),
            QStringLiteral("Value is low") },
        { QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("x"), QStringLiteral("abc") },
        { null, QStringLiteral("a"), QStringLiteral("b"), null },
        { QStringLiteral("abc"), null, QStringLiteral("b"), QStringLiteral("abc") },
        { QStringLiteral("abc"), QStringLiteral("b"), null, QStringLiteral("abc") },
    };
    // The failure output names the input text, printing <null> for the null row so it can be told
    // from an empty one.
    for (const auto& c : cases)
        EXPECT_EQ(f_replace_chars(c.text, c.oldText, c.newText), c.result)
            << c.text.value_or("<null>").toStdString();
}
