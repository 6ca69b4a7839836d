#include "util/registry/RegistryImportScript.h"

#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("Stock");
const QString kVersion = QStringLiteral("8.5.1");
const QString kLine = QStringLiteral("application \"Stock\" \"8.5.1\";");

} // namespace

TEST(RegistryImportScript, ApplicationLine)
{
    EXPECT_EQ(RegistryImportScript::applicationLine(kName, kVersion), kLine);
    EXPECT_EQ(RegistryImportScript::applicationLine(QString(), QString()),
        QStringLiteral("application \"\" \"\";"));
}

TEST(RegistryImportScript, ReplacesTheFirstLineThatNamesTheApplication)
{
    const struct {
        const char* line;
        bool replaced;
    } cases[] = {
        { "application \"Stock\" \"7.0\";", true },
        { "  ; application Stock, old entry", true }, // everything on the line goes, comments too
        { "application Stockroom", true }, // the name inside another word still counts
        { "applicationStock", true }, // the name starts at character 12
        { "application", false },
        { "Application \"Stock\" \"7.0\";", false }, // "application" is case-sensitive
        { "application \"stock\" \"7.0\";", false }, // so is the name
        { "Stock application", false }, // the name only within the first 10 characters
        { "xxxxxxxxxStock application", false }, // ends at character 14, starts at 10
        { "key \"Stock\" = 1", false }, // the name without "application"
        { "", false },
    };
    for (const auto& c : cases) {
        const QStringList out = RegistryImportScript::prepare({ "before", c.line, "after" }, kName, kVersion);
        const QString expected = c.replaced ? kLine : QString::fromUtf8(c.line);
        EXPECT_EQ(out, (QStringList { "before", expected, "after" })) << c.line;
    }
}

TEST(RegistryImportScript, ReplacesOnlyOnceAndCopiesEverythingElse)
{
    const QStringList script { "", "  key  = 1  ", "application \"Stock\" \"1\";", "",
        "application \"Stock\" \"2\";" };
    EXPECT_EQ(RegistryImportScript::prepare(script, kName, kVersion),
        (QStringList { "", "  key  = 1  ", kLine, "", "application \"Stock\" \"2\";" }));
    EXPECT_EQ(RegistryImportScript::prepare({}, kName, kVersion), QStringList {});
    // An empty application name names no line.
    EXPECT_EQ(RegistryImportScript::prepare(script, QString(), kVersion), script);
}
