// The frame's pure start-up decisions: the connection profile and its write-back, the title, the
// install folder fall-back and the macro runner's command.
#include "ancestor/frame/ConnectionProfile_p.h"
#include "ancestor/frame/FrameStartup_p.h"
#include "ancestor/frame/MacroCommand_p.h"

#include <gtest/gtest.h>

// Gives gtest a printer for QString, so a failed expectation on QString values shows them as
// quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The login resolveConnectionProfile falls back to. Only the cases where neither source holds a
// complete login pair expect "deflogin"/"defpass" and set defaultLogin.
const DatabaseLogin kDefault { QStringLiteral("deflogin"), QStringLiteral("defpass") };

TEST(ConnectionProfile, ServerGroupParametersAndLoginComeFromOneSourceEach)
{
    // Every registry value is padded with blanks, so the first case checks that values from the
    // registry are trimmed.
    const ProfileValues registry { QStringLiteral(" PostgreSQL "), QStringLiteral(" regdb "),
        QStringLiteral(" reghost "), QStringLiteral(" port=5433 "), QStringLiteral(" reguser "),
        QStringLiteral(" regpass ") };
    struct Case {
        const char* name;
        ProfileValues ini;
        ProfileValues reg;
        QStringList expected; // dbms, database, servername, dbparm, logid, logpass
        // Each flag tells which source one group came from. For example, "ini dbms alone" sets
        // only serverFromIni, because the parameters and the login still come from the registry.
        bool serverFromIni, parmsFromIni, loginFromIni, defaultLogin;
    };
    // Example, "ini dbms alone": the INI's "SQLite" takes dbms, database and servername from the
    // INI. Database and servername are therefore empty even though the registry has "regdb" and
    // "reghost". The parameter and the login still come from the registry.
    const Case cases[] = {
        { "everything from the registry, trimmed", {}, registry,
            { "PostgreSQL", "regdb", "reghost", "port=5433", "reguser", "regpass" }, false, false, false,
            false },
        // One INI server key takes the whole group from the INI, the two empty ones included.
        { "ini dbms alone", { "SQLite", "", "", "", "", "" }, registry,
            { "SQLite", "", "", "port=5433", "reguser", "regpass" }, true, false, false, false },
        { "ini servername alone", { "", "", "h", "", "", "" }, registry,
            { "", "", "h", "port=5433", "reguser", "regpass" }, true, false, false, false },
        { "ini dbparm", { "", "", "", "sslmode=require", "", "" }, registry,
            { "PostgreSQL", "regdb", "reghost", "sslmode=require", "reguser", "regpass" }, false, true, false,
            false },
        // Half an INI login is not used: both come from the registry.
        { "ini logid without password", { "", "", "", "", "iniuser", "" }, registry,
            { "PostgreSQL", "regdb", "reghost", "port=5433", "reguser", "regpass" }, false, false, false,
            false },
        { "ini login pair", { "", "", "", "", "iniuser", "inipass" }, registry,
            { "PostgreSQL", "regdb", "reghost", "port=5433", "iniuser", "inipass" }, false, false, true,
            false },
        // ... and a half login from the registry is replaced together with its other half.
        { "ini logid, registry without password", { "", "", "", "", "iniuser", "" },
            { "x", "", "", "", "reguser", "  " }, { "x", "", "", "", "deflogin", "defpass" }, false, false,
            false, true },
        { "nothing anywhere", {}, {}, { "", "", "", "", "deflogin", "defpass" }, false, false, false, true },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside this iteration, because all cases
        // share one test.
        SCOPED_TRACE(c.name);
        const ConnectionProfile p = resolveConnectionProfile(c.ini, c.reg, kDefault);
        EXPECT_EQ(
            (QStringList { p.dbms, p.database, p.servername, p.dbparm, p.logid, p.logpassword }), c.expected);
        EXPECT_EQ(p.serverFromIni, c.serverFromIni);
        EXPECT_EQ(p.parmsFromIni, c.parmsFromIni);
        EXPECT_EQ(p.loginFromIni, c.loginFromIni);
        EXPECT_EQ(p.defaultLogin, c.defaultLogin);
    }
}

// Resolves the profile with the default login, then turns each registry write into "name=value". A
// whole write-back then compares as one list, in the order connectionWriteBack yields it.
QStringList writes(const ProfileValues& ini, const ProfileValues& reg)
{
    QStringList out;
    for (const RegistryWrite& w : connectionWriteBack(resolveConnectionProfile(ini, reg, kDefault), ini, reg))
        out << w.name + u'=' + w.value;
    return out;
}

TEST(ConnectionProfile, WriteBackReplacesOnlyDifferingValuesOfGroupsTakenFromTheIni)
{
    // Every INI key is set, including a full login pair, so all three groups come from the INI in
    // each case that uses this value.
    const ProfileValues ini { QStringLiteral("PostgreSQL"), QStringLiteral("db"), QStringLiteral("Host"),
        QStringLiteral("port=1"), QStringLiteral("user"), QStringLiteral("Secret") };
    struct Case {
        const char* name;
        ProfileValues ini;
        ProfileValues reg;
        QStringList expected;
    };
    const Case cases[] = {
        // Without a registry profile ("dbms" empty) nothing is ever written.
        { "no registry dbms", ini, { " ", "old", "old", "old", "old", "old" }, {} },
        { "all differ, in the fixed order", ini, { "SQLite", "old", "old", "old", "old", "old" },
            { "servername=Host", "dbms=PostgreSQL", "database=db", "dbparm=port=1", "logid=user",
                "logpassword=Secret" } },
        // Letter case alone is no difference, a trailing blank in the registry is.
        { "case and blanks", ini, { "postgresql", "DB ", "HOST", "PORT=1", "USER", "Secret" },
            { "database=db" } },
        // The password is the exception: a change of letter case is a change.
        { "password case", ini, { "PostgreSQL", "db", "Host", "port=1", "user", "secret" },
            { "logpassword=Secret" } },
        // Groups taken from the registry, and defaults, are never written.
        { "registry groups", { "", "", "", "", "user", "" }, { "SQLite", "a", "b", "c", "", "" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writes(c.ini, c.reg), c.expected);
    }
}

// The expected titles follow the type alone. Type 19 gives the name unchanged, 21 and 22 give one
// prefix, and every other type, including none, gives another. An empty name keeps the old title
// whatever the type.
TEST(FrameStartup, TitleByApplicationType)
{
    struct Case {
        rt::Nullable<qint32> type;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { 19, "Stock", "Stock" },
        { 21, "Stock", "Sallowmere Stock" },
        { 22, "Stock", "Sallowmere Stock" },
        { 28, "Stock", "Quorvanta Stock" },
        { 11, "Stock", "Quorvanta Stock" },
        { std::nullopt, "Stock", "Quorvanta Stock" },
        { 19, "", "old title" },
        { 21, "", "old title" },
    };
    // This loop has no SCOPED_TRACE, so the type (-1 when null) and the name are streamed to
    // identify a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(
            frameTitle(QStringLiteral("old title"), QLatin1String(c.name), c.type), QLatin1String(c.expected))
            << c.type.value_or(-1) << c.name;
}

TEST(FrameStartup, InstallFolderFallsBackToAnExistingIniFolderAndSaysWhy)
{
    // The arguments are the registry path, whether it exists, the INI path and whether that
    // exists. An existing registry path is used silently.
    EXPECT_EQ(chooseInstallFolder("/reg", true, "/ini", true).message, QString());
    EXPECT_EQ(chooseInstallFolder("/reg", true, "/ini", true).path, QStringLiteral("/reg"));
    const InstallFolder ini = chooseInstallFolder("/reg", false, "/ini", true);
    EXPECT_EQ(ini.path, QStringLiteral("/ini"));
    EXPECT_EQ(ini.message, QStringLiteral("Registry path (/reg) does not exist. Using ini path (/ini)"));
    // The second call has an empty INI path. Only the start and end of the message are checked,
    // since its middle holds the INI path, and the registry path is kept when neither path exists.
    for (const InstallFolder& none : { chooseInstallFolder("/reg", false, "/ini", false),
             chooseInstallFolder("/reg", false, "", false) }) {
        EXPECT_EQ(none.path, QStringLiteral("/reg"));
        EXPECT_TRUE(none.message.startsWith(QStringLiteral("Registry (/reg) and ini (")));
        EXPECT_TRUE(none.message.endsWith(QStringLiteral(") paths don't exist.")));
    }
}

TEST(MacroCommand, RunnerAndMacroFileAsSeparateArgumentsAndNoFolderInTheName)
{
    // The install folder holds a space, and it stays inside the program path. The macro file is a
    // separate field, not appended to a command line.
    const MacroCommand stock = macroCommand(QStringLiteral("/opt/my app"), QStringLiteral("stock list"));
    EXPECT_FALSE(stock.refused);
    EXPECT_EQ(stock.program, QStringLiteral("/opt/my app/cognos/BI97/runmac32.exe"));
    EXPECT_EQ(stock.macroFile, QStringLiteral("/opt/my app/cognos/macros/stock list.mcx"));
    // An empty macro name is not refused and still yields ".mcx" in the macros folder.
    EXPECT_EQ(
        macroCommand(QStringLiteral("/a"), QString()).macroFile, QStringLiteral("/a/cognos/macros/.mcx"));
    // Each name that climbs out with "..", holds a slash or backslash, or is absolute is refused.
    for (const char* name : { "../../etc/x", "sub/stock", "..\\x", "/abs" })
        EXPECT_TRUE(macroCommand(QStringLiteral("/a"), QLatin1String(name)).refused) << name;
}

} // namespace
