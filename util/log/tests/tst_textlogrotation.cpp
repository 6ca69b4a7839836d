/*
 * These tests check TextLogRotation's pure rules, none of which touch the disk. formatLine builds
 * one log line from a date, time, level, text and tail. logPath and generationPath name the log
 * and its numbered generations. needsRotation decides from a measured length and a generation
 * count, and plan turns that into an ordered list of renames and deletes. plan learns which files
 * exist only through the predicate it is handed, so each case lists its files as a set and
 * compares the exact steps.
 */
#include "util/log/TextLogRotation.h"

#include <gtest/gtest.h>
#include <set>

using Step = TextLogRotation::Step;

TEST(TextLogRotation, LineFormat)
{
    const QString d = QStringLiteral("03/05/2024"), t = QStringLiteral("07:08:09");
    // The level sits between dashes and the text follows after three spaces. Four spaces and "> "
    // then lead into the tail, and that marker stays even when the tail is empty or null.
    EXPECT_EQ(TextLogRotation::formatLine(
                  d, t, QStringLiteral("1"), QStringLiteral("Login - bad  > w_login"), QString()),
        QStringLiteral("03/05/2024 07:08:09 -1-   Login - bad  > w_login    > "));
    // the level is trimmed, a blank or null level becomes "?", a tail is appended as it is
    EXPECT_EQ(
        TextLogRotation::formatLine(d, t, QStringLiteral(" 2 "), QStringLiteral("x"), QStringLiteral("tail")),
        QStringLiteral("03/05/2024 07:08:09 -2-   x    > tail"));
    EXPECT_EQ(TextLogRotation::formatLine(d, t, QStringLiteral("  "), QStringLiteral("x"), std::nullopt),
        QStringLiteral("03/05/2024 07:08:09 -?-   x    > "));
    EXPECT_EQ(TextLogRotation::formatLine(d, t, std::nullopt, QStringLiteral("x"), QString()),
        QStringLiteral("03/05/2024 07:08:09 -?-   x    > "));
    // a null text or date format writes nothing
    EXPECT_FALSE(TextLogRotation::formatLine(d, t, QStringLiteral("1"), std::nullopt, QString()));
    // formatLine yields an optional, so EXPECT_FALSE checks that no line is produced at all,
    // rather than an empty one.
    EXPECT_FALSE(
        TextLogRotation::formatLine(std::nullopt, t, QStringLiteral("1"), QStringLiteral("x"), QString()));
}

TEST(TextLogRotation, PathsAndGenerationNames)
{
    // A folder of only spaces counts as none, and the bare file name comes back.
    EXPECT_EQ(
        TextLogRotation::logPath(QStringLiteral("  "), QStringLiteral("app.log")), QStringLiteral("app.log"));
    EXPECT_EQ(TextLogRotation::logPath(QStringLiteral("/opt/q"), QStringLiteral("app.log")),
        QStringLiteral("/opt/q/app.log"));
    // A trailing slash on the folder is not doubled.
    EXPECT_EQ(TextLogRotation::logPath(QStringLiteral("/opt/q/"), QStringLiteral("app.log")),
        QStringLiteral("/opt/q/app.log"));
    // The generation name drops everything from the first dot of the file name and appends ".00"
    // and the number. So generation 10 becomes ".0010", not ".010", and "a.b.log" keeps only "a".
    const struct {
        const char* file;
        int gen;
        const char* name;
    } names[] = {
        { "app.log", 1, "app.001" },
        { "app.log", 9, "app.009" },
        { "app.log", 10, "app.0010" },
        { "app", 2, "app.002" },
        { "a.b.log", 3, "a.003" },
    };
    for (const auto& n : names)
        EXPECT_EQ(TextLogRotation::generationPath(QStringLiteral("/q"), QString::fromLatin1(n.file), n.gen),
            QStringLiteral("/q/") + QString::fromLatin1(n.name));
    EXPECT_EQ(
        TextLogRotation::generationPath(QString(), QStringLiteral("app.log"), 1), QStringLiteral("app.001"));
}

// Rotation needs a length strictly above 1500000 and a count of at least 1. Exactly 1500000 stays
// put, a missing log measured as -1 or null never rotates, and a count of 0 or null turns rotation
// off.
TEST(TextLogRotation, ThresholdEdges)
{
    const struct {
        std::optional<qint64> length;
        std::optional<int> n;
        bool rotate;
    } cases[] = {
        { 1500000, 3, false },
        { 1500001, 3, true },
        { 9000000, 3, true },
        { -1, 3, false },
        { std::nullopt, 3, false },
        { 1500001, 0, false },
        { 1500001, std::nullopt, false },
        { 1500001, 1, true },
    };
    // -99 marks a null in the failure message only.
    for (const auto& c : cases)
        EXPECT_EQ(TextLogRotation::needsRotation(c.length, c.n), c.rotate)
            << (c.length ? *c.length : -99) << " n=" << (c.n ? *c.n : -99);
}

TEST(TextLogRotation, PlanTable)
{
    const QString log = QStringLiteral("/q/app.log");
    // This builds ".00" plus k, which is right only for single digits; the N=11 case therefore
    // spells ".0010" out.
    auto g = [](int k) { return QStringLiteral("/q/app.00") + QString::number(k); };
    struct Case {
        const char* what;
        std::optional<int> n;
        std::set<QString> existing;
        std::vector<Step> steps;
    };
    // Steps run oldest first, so each rename lands on a name already moved away, or on generation
    // N-1, which it replaces. Generations that are absent get no step, and N=1 keeps no
    // generation, so the log is deleted.
    const Case cases[] = {
        { "N=1 deletes the log", 1, { log }, { { Step::Delete, log, {} } } },
        { "N=2 keeps one generation", 2, { log, g(1) }, { { Step::Rename, log, g(1) } } },
        { "N=3 shifts one generation", 3, { log, g(1), g(2) },
            { { Step::Rename, g(1), g(2) }, { Step::Rename, log, g(1) } } },
        { "N=4 with generation 1 missing", 4, { log, g(2) },
            { { Step::Rename, g(2), g(3) }, { Step::Rename, log, g(1) } } },
        { "N=4 all present", 4, { log, g(1), g(2), g(3) },
            { { Step::Rename, g(2), g(3) }, { Step::Rename, g(1), g(2) }, { Step::Rename, log, g(1) } } },
        { "N=11 oldest is .0010", 11, { log, g(9) },
            { { Step::Rename, g(9), QStringLiteral("/q/app.0010") }, { Step::Rename, log, g(1) } } },
        { "N=0 plans nothing", 0, { log, g(1) }, {} },
        { "null N plans nothing", std::nullopt, { log }, {} },
        { "no log, no generations", 3, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The existence check reads only the case's set, so the plan is worked out without looking
        // at any folder.
        const auto steps = TextLogRotation::plan(QStringLiteral("/q"), QStringLiteral("app.log"), c.n,
            [&](const QString& p) { return c.existing.count(p) > 0; });
        EXPECT_EQ(steps, c.steps);
    }
}
