/*
 * Checks LogLevel::fromText, which reads a level text into three settings: whether the user's
 * error key is logged, a level number, and whether to commit.
 */
#include "util/log/LogLevel.h"

#include <gtest/gtest.h>

TEST(LogLevel, TableOfLevelTexts)
{
    struct Case {
        std::optional<QString> level;
        bool userKey;
        int number;
        bool commit;
    };
    // As the rows show, the first character decides the level: u, s and 1 give level 1, and only u
    // adds the user key. Any other first character, or none, gives 2. A "no commit" suffix in any
    // case turns commit off.
    const Case cases[] = {
        { QStringLiteral("u"), true, 1, true }, { QStringLiteral("s"), false, 1, true },
        { QStringLiteral("System"), false, 1, true }, { QStringLiteral("1"), false, 1, true },
        { QStringLiteral("1 no commit"), false, 1, false }, { QStringLiteral("U NO COMMIT"), true, 1, false },
        { QStringLiteral("2"), false, 2, true }, { QStringLiteral("3"), false, 3, true },
        { QStringLiteral(" 1"), false, 2, true }, // a leading blank counts as no character
        { QStringLiteral(""), false, 2, true }, { QStringLiteral("x"), false, 2, true },
        { std::nullopt, false, 1, true }, // null counts as "s"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level ? c.level->toStdString() : std::string("<null>"));
        const LogLevel l = LogLevel::fromText(c.level);
        EXPECT_EQ(l.userErrorKey, c.userKey);
        EXPECT_EQ(l.number, c.number);
        EXPECT_EQ(l.commit, c.commit);
    }
}
