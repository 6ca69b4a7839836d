/*
 * Tests DRegistry, which builds an application key path from an application name and a version and
 * reads and writes typed values relative to the key it has open. With true as the third
 * constructor argument the version key is created; with false a missing key leaves nothing open.
 * Typed reads check the stored type and size and throw ERegistryException on a mismatch or a
 * missing value.
 */
#include "brimlock/DRegistry.h"
#include "brimlock/tests/BrimlockTestSupport.h"

#include "platform/registry/Registry.h"

namespace {

class DRegistryTest : public BrimlockTest { };

// The hive-prefixed form used with registry::Registry; DRegistry itself reports paths that begin
// at \Software.
const QString kFamily = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta");

TEST_F(DRegistryTest, ApplicationRootKeys)
{
    DRegistry server(QStringLiteral("Quorvanta Database Access Server"), QStringLiteral("4.1"), false);
    // GetApplicationRootKey(true) appends the version key, while false stops at the application
    // name.
    EXPECT_EQ(server.GetApplicationRootKey(true),
        QStringLiteral("\\Software\\Kestrom\\Quorvanta\\Quorvanta Database Access Server\\4.1"));
    EXPECT_EQ(server.GetApplicationRootKey(false),
        QStringLiteral("\\Software\\Kestrom\\Quorvanta\\Quorvanta Database Access Server"));
    EXPECT_EQ(server.GetQuorvantaKey(), QStringLiteral("\\Software\\Kestrom\\Quorvanta"));
}

TEST_F(DRegistryTest, WithoutCreateAMissingVersionKeyLeavesNoKeyOpen)
{
    DRegistry reader(QStringLiteral("A"), QStringLiteral("1.0"), false);
    // An empty CurrentPath means no key is open; reads then give an empty string and no
    // application key is created.
    EXPECT_TRUE(reader.CurrentPath().isEmpty());
    EXPECT_EQ(reader.ReadString(QStringLiteral("x")), QString());
    EXPECT_FALSE(registry::Registry::Machine().keyExists(kFamily + QStringLiteral("\\A")));

    DRegistry writer(QStringLiteral("A"), QStringLiteral("1.0"), true);
    EXPECT_EQ(writer.CurrentPath(), QStringLiteral("\\Software\\Kestrom\\Quorvanta\\A\\1.0"));
    writer.WriteString(QStringLiteral("x"), QStringLiteral("y"));
    // A new version key alone does not move the open key; the next Reset does.
    writer.SetVersionKey(QStringLiteral("2.0"));
    EXPECT_EQ(writer.ReadString(QStringLiteral("x")), QStringLiteral("y"));
    writer.Reset();
    EXPECT_EQ(writer.CurrentPath(), QStringLiteral("\\Software\\Kestrom\\Quorvanta\\A\\2.0"));
    // x lives only under 1.0, so the 2.0 key opened by Reset has none.
    EXPECT_EQ(writer.ReadString(QStringLiteral("x")), QString());
}

TEST_F(DRegistryTest, TypedReadsCheckTheStoredType)
{
    DRegistry r(QStringLiteral("A"), QStringLiteral("1.0"), true);
    r.WriteString(QStringLiteral("text"), QStringLiteral("5"));
    r.WriteBinaryData(QStringLiteral("short"), QByteArray("abc", 3));
    r.WriteFloat(QStringLiteral("real"), 2.5);
    r.WriteCurrency(QStringLiteral("money"), -123456);
    r.WriteInteger(QStringLiteral("five"), 5);
    EXPECT_DOUBLE_EQ(r.ReadFloat(QStringLiteral("real")), 2.5);
    EXPECT_EQ(r.ReadCurrency(QStringLiteral("money")), -123456);
    // An integer 5 reads as true through ReadBool.
    EXPECT_TRUE(r.ReadBool(QStringLiteral("five")));
    // A float takes 8 bytes, the size ReadFloat requires; a missing value has size -1.
    EXPECT_EQ(r.GetDataSize(QStringLiteral("real")), 8);
    EXPECT_EQ(r.GetDataSize(QStringLiteral("absent")), -1);
    try {
        r.ReadInteger(QStringLiteral("text"));
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid data type for 'text'"));
    }
    EXPECT_THROW(r.ReadFloat(QStringLiteral("short")), ERegistryException); // not 8 bytes
    EXPECT_THROW(r.ReadInteger(QStringLiteral("absent")), ERegistryException);
}

TEST_F(DRegistryTest, RelativePathsStartAtTheOpenKey)
{
    DRegistry r(QStringLiteral("A"), QStringLiteral("1.0"), true);
    // A path without a leading backslash opens below the current key, and true creates it.
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Sub"), true));
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("\\Software\\Kestrom\\Quorvanta\\A\\1.0\\Sub"));
    r.WriteString(QStringLiteral("v"), QStringLiteral("1"));
    // The absolute root path returned with true moves the open key back to the version key, so Sub
    // and Copy are its children.
    ASSERT_TRUE(r.OpenKey(r.GetApplicationRootKey(true), false));
    // With false as the last argument the source key is kept, so the move acts as a copy.
    r.MoveKey(QStringLiteral("Sub"), QStringLiteral("Copy"), false);
    EXPECT_TRUE(r.KeyExists(QStringLiteral("Sub")));
    ASSERT_TRUE(r.OpenKey(QStringLiteral("Copy"), false));
    EXPECT_EQ(r.ReadString(QStringLiteral("v")), QStringLiteral("1"));
}

} // namespace
