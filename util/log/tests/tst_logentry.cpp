/*
 * Checks LogEntry::prepare, which turns one log call's texts into two results: a single text-log
 * line, and column values for the table that are limited and cleaned separately.
 */
#include "util/log/LogEntry.h"

#include <gtest/gtest.h>

namespace {
const rt::Nullable<QString> null;
QString s(const char* t)
{
    return QString::fromUtf8(t);
}
}

TEST(LogEntry, LogTextTable)
{
    // Each row pairs inputs with the expected text-log line. Category and message come first, then
    // component, script and error code after " > ". Trailing empty or null parts are dropped, but
    // an empty part before a filled one keeps its place. A null category or message gives no line.
    const struct {
        rt::Nullable<QString> category, component, script, errorCode, message, logText;
    } cases[] = {
        { s("Login"), s("w_login"), s("ue_validate"), s("E7"), s("bad"),
            s("Login - bad  > w_login - ue_validate - E7") },
        { s("Login"), null, s(""), s(""), s("bad"), s("Login - bad  > ") },
        { s("Login"), s(""), s("open"), null, s("bad"), s("Login - bad  >  - open") },
        { s("C"), s("x"), null, s("E"), s("m"), s("C - m  > x - E") },
        { null, s("x"), s("y"), s("z"), s("m"), null },
        { s("C"), s("x"), s("y"), s("z"), null, null },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            LogEntry::prepare(s("1"), c.category, c.component, c.script, c.errorCode, c.message).logText,
            c.logText);
}

TEST(LogEntry, TableTextsAreNulledCutAndJoined)
{
    const QString cat250(250, u'c');
    const LogEntry e = LogEntry::prepare(
        s("1"), cat250, s("   "), QString(45, u's'), null, QString(995, u'm') + s("ab\r\ncd\r\nef"));
    EXPECT_EQ(e.logText->left(250), cat250); // the text log keeps the whole category
    EXPECT_EQ(e.category, cat250.left(200));
    EXPECT_EQ(e.component, null);
    EXPECT_EQ(e.script, QString(40, u's'));
    EXPECT_EQ(e.errorCode, null);
    EXPECT_EQ(e.message, QString(995, u'm') + s("ab;c")); // cut to 1000 first, then CR LF -> ";"
    EXPECT_EQ(LogEntry::prepare(s("1"), s(" x "), null, null, null, s("  ")).message, null);
    EXPECT_EQ(LogEntry::prepare(s("1"), s(" x "), null, null, null, s("  ")).category, s(" x "));
}
