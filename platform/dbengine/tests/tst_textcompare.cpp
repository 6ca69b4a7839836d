/*
 * Checks that CompareText and UpperCase follow the program's default locale and pick up a change
 * to it. Under US English "apple" sorts before "Banana"; under the C locale it sorts after, by
 * character codes.
 */
#include "platform/dbengine/TextCompare.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(TextCompare, CaseSwitchAndOrderFollowTheProgramsLocale)
{
    // The default is restored at the end so later tests keep the locale they started with.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_NE(dbengine::CompareText(QStringLiteral("ABC"), QStringLiteral("abc"), true), 0);
    EXPECT_EQ(dbengine::CompareText(QStringLiteral("ABC"), QStringLiteral("abc"), false), 0);
    EXPECT_LT(dbengine::CompareText(QStringLiteral("apple"), QStringLiteral("Banana"), true), 0);
    EXPECT_LT(dbengine::CompareText(QStringLiteral("10"), QStringLiteral("9"), true), 0);
    QLocale::setDefault(QLocale::c());
    EXPECT_GT(
        dbengine::CompareText(QStringLiteral("apple"), QStringLiteral("Banana"), true), 0); // code order
    EXPECT_EQ(dbengine::CompareText(QStringLiteral("ABC"), QStringLiteral("abc"), false), 0);
    EXPECT_EQ(dbengine::UpperCase(QStringLiteral("userkey")), QStringLiteral("USERKEY"));
    QLocale::setDefault(saved);
}

} // namespace
