/*
 * Checks the registrar that writes the server's registry keys under the version key. A first run
 * creates the error lists, the connection parameters, the shared connection values and the root's
 * CurrentVersion. A later run keeps site edits to parameters and to shared connection values but
 * writes the error lists back to their defaults. A third test shows that the registrar acts only
 * when the recorded command line asks for registration, and that it then exits the process with
 * code 0.
 */
#include "brimlock/server/DDatabaseRegistrar.h"
#include "brimlock/tests/BrimlockTestSupport.h"

#include "platform/registry/Registry.h"

namespace {

const QString kRoot
    = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Quorvanta Database Access Server");
const QString kVersion = kRoot + QStringLiteral("\\4.1");

// Exited carries the exit code out as an exception, so the test can observe the exit while the
// process keeps running.
struct Exited {
    int code;
};

class ServerRegistrarTest : public BrimlockTest {
protected:
    // Counts only the values directly under the key, not those of subkeys, which is why Database
    // Errors itself has 0 while its two subkeys hold 7 and 2.
    static int valueCount(const QString& key)
    {
        QStringList names;
        registry::Registry::Machine().valueNames(key, names);
        return int(names.size());
    }
    static QString read(const QString& key, const QString& name)
    {
        QString v;
        registry::Registry::Machine().readString(key, name, v);
        return v;
    }
};

TEST_F(ServerRegistrarTest, AFirstRegistrationWritesTheKeysAndTheirDefaults)
{
    {
        // The registrar has done all its writing by the time this block ends.
        DDatabaseRegistrar registrar { QString() };
    }
    EXPECT_TRUE(registry::Registry::Machine().keyExists(kVersion + QStringLiteral("\\Database Errors")));
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Database Errors")), 0);
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Database Errors\\BDE")), 7);
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Database Errors\\Native")), 2);
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Connection Parameters")), 10);
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Database Errors\\BDE"), QStringLiteral("13578")),
        QStringLiteral("Loss of DB Connection"));
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Database Errors\\Native"), QStringLiteral("3114")),
        QStringLiteral("Not Connected To Oracle"));
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Connection Parameters"), QStringLiteral("SQLPASSTHRUMODE")),
        QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Shared Connection")), 2);
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Shared Connection"), QStringLiteral("USER NAME")),
        QStringLiteral("kwr5j"));
    EXPECT_EQ(read(kRoot, QStringLiteral("CurrentVersion")), QStringLiteral("4.1"));
}

TEST_F(ServerRegistrarTest, ASiteChangeToAParameterStaysAndTheErrorListsAreWrittenBack)
{
    {
        DDatabaseRegistrar first { QString() };
    }
    // These edits between the two runs stand for changes made by a site.
    auto& store = registry::Registry::Machine();
    store.writeString(kVersion + QStringLiteral("\\Connection Parameters"), QStringLiteral("ROWSET SIZE"),
        QStringLiteral("50"));
    store.writeString(kVersion + QStringLiteral("\\Database Errors\\BDE"), QStringLiteral("11271"),
        QStringLiteral("edited"));
    store.writeString(kVersion + QStringLiteral("\\Shared Connection"), QStringLiteral("PASSWORD"),
        QStringLiteral("site login"));
    {
        DDatabaseRegistrar second { QString() };
    }
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Connection Parameters"), QStringLiteral("ROWSET SIZE")),
        QStringLiteral("50"));
    // The edited error text is back to its default, while the edited parameter and password keep
    // the site's values.
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Database Errors\\BDE"), QStringLiteral("11271")),
        QStringLiteral("Unknown Network Error"));
    EXPECT_EQ(read(kVersion + QStringLiteral("\\Shared Connection"), QStringLiteral("PASSWORD")),
        QStringLiteral("site login"));
}

TEST_F(ServerRegistrarTest, TheRegistrarRunsOnlyOnARecordedCommandLine)
{
    // Without a recorded command line nothing is written, not even the root key.
    RunServerRegistrar();
    EXPECT_FALSE(registry::Registry::Machine().keyExists(kRoot));
    // The exit hook throws, so the exit inside StartServerRegistrar unwinds back into the test;
    // the hook is reset right after the catch.
    DRegistrar::SetProcessExitForTesting([](int code) { throw Exited { code }; });
    int code = -1;
    try {
        StartServerRegistrar(QStringLiteral("server -DRegister"));
    } catch (const Exited& e) {
        code = e.code;
    }
    DRegistrar::SetProcessExitForTesting(nullptr);
    // Exit code 0, together with the ten connection parameters, shows that the -DRegister command
    // line ran the whole registration.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(valueCount(kVersion + QStringLiteral("\\Connection Parameters")), 10);
}

} // namespace
