/*
 * Tests ClassRegistry and CreateOleObject with the machine registry redirected, for each test, to
 * a file in a fresh temporary directory. Classes added at run time are found by ProgID without
 * regard to case and make a new object per request. A server library registered through its entry
 * points writes the ProgID and CLSID keys, serves its class, and removes the keys again. Dangling
 * or empty entries map to distinct automation status codes.
 */
#include "platform/dispatch/ClassRegistry.h"
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"
#include "platform/registry/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using dispatch::AutomationError;
using dispatch::Variant;

namespace {

class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before the test body touches the store, so each test starts from a store file in its
        // own empty directory.
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.reg"))));
    }
    void TearDown() override { qunsetenv("QUORVANTA_REGISTRY"); }

    // The empty value name selects the key's default value.
    static QString readDefault(const QString& key)
    {
        QString value;
        registry::Registry::Machine().readString(key, QString(), value);
        return value;
    }
    // Returns the code of the AutomationError that creation raises, or 0 when creation succeeds;
    // other exceptions are not caught.
    static quint32 creationError(const QString& progId)
    {
        try {
            dispatch::CreateOleObject(progId);
        } catch (const AutomationError& e) {
            return e.code();
        }
        return 0;
    }

    QTemporaryDir dir;
};

class Local : public dispatch::AutoObject {
public:
    QString className() const override { return QStringLiteral("Local"); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {};
        return table;
    }
};

TEST_F(ClassRegistryTest, ClassesOfTheRunningProgramComeFirstAndEachRequestMakesANewObject)
{
    // Added with no module; the factory makes a fresh Local on every call.
    dispatch::ClassRegistry::add({ QStringLiteral("Test.Local"),
        QStringLiteral("{11111111-0000-4000-8000-000000000000}"), QStringLiteral("Local"), nullptr,
        [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<Local>()); } });
    // A lowercase ProgID still finds "Test.Local".
    const Variant a = dispatch::CreateOleObject(QStringLiteral("test.local"));
    const Variant b = dispatch::CreateOleObject(QStringLiteral("Test.Local"));
    ASSERT_TRUE(a.isDispatch());
    EXPECT_NE(a.object(), b.object());
    // A count of 1 means the returned Variant holds the only reference.
    EXPECT_EQ(a.object()->refCount(), 1);
    dispatch::ClassRegistry::remove(QStringLiteral("Test.Local"));
    EXPECT_EQ(creationError(QStringLiteral("Test.Local")), dispatch::status::kInvalidClassString);
}

TEST_F(ClassRegistryTest, AServerRegisteredInTheStoreIsLoadedOnceAndServesItsClass)
{
    // Before registration, neither the running program nor the store knows this ProgID.
    EXPECT_EQ(creationError(QStringLiteral("Test.Counter")), dispatch::status::kInvalidClassString);

    QString error;
    ASSERT_TRUE(dispatch::ClassRegistry::registerServer(QStringLiteral(TEST_SERVER_LIBRARY), &error))
        << qPrintable(error);
    const QString clsid = QStringLiteral("{0B9C5C1E-0000-4000-8000-000000000001}");
    EXPECT_EQ(readDefault(QStringLiteral("HKEY_CLASSES_ROOT\\Test.Counter")), QStringLiteral("Test counter"));
    EXPECT_EQ(readDefault(QStringLiteral("HKEY_CLASSES_ROOT\\Test.Counter\\Clsid")), clsid);
    EXPECT_EQ(
        readDefault(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid), QStringLiteral("Test counter"));
    EXPECT_EQ(readDefault(QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\ProgID")),
        QStringLiteral("Test.Counter"));
    EXPECT_EQ(readDefault(
                  QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\InprocServer32")),
        QFileInfo(QStringLiteral(TEST_SERVER_LIBRARY)).canonicalFilePath());
    // No ThreadingModel value is written under InprocServer32.
    EXPECT_FALSE(registry::Registry::Machine().valueExists(
        QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\InprocServer32"),
        QStringLiteral("ThreadingModel")));

    const Variant first = dispatch::CreateOleObject(QStringLiteral("Test.Counter"));
    const Variant second = dispatch::CreateOleObject(QStringLiteral("Test.Counter"));
    EXPECT_NE(first.object(), second.object());
    // Two objects were created but the entry point ran once, so the library was loaded once.
    EXPECT_EQ(dispatch::call(second, QStringLiteral("Entries")).toInt(), 1);
    // Title runs in the library's module and returns that module's title.
    EXPECT_EQ(dispatch::call(first, QStringLiteral("Title")).toText(), QStringLiteral("Test Server Module"));

    ASSERT_TRUE(dispatch::ClassRegistry::unregisterServer(QStringLiteral(TEST_SERVER_LIBRARY), &error));
    EXPECT_FALSE(registry::Registry::Machine().keyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Test.Counter")));
    EXPECT_EQ(creationError(QStringLiteral("Test.Counter")), dispatch::status::kInvalidClassString);
}

TEST_F(ClassRegistryTest, MissingOrBrokenServersAreReported)
{
    auto& store = registry::Registry::Machine();
    const QString clsid = QStringLiteral("{22222222-0000-4000-8000-000000000000}");
    // Only the ProgID-to-CLSID link exists, with no server under the CLSID, and this reports
    // class-not-registered.
    store.writeString(QStringLiteral("HKEY_CLASSES_ROOT\\Test.Orphan\\Clsid"), QString(), clsid);
    EXPECT_EQ(creationError(QStringLiteral("Test.Orphan")), dispatch::status::kClassNotRegistered);
    // A server path to a file that does not exist reports cannot-load-server instead.
    store.writeString(
        QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + clsid + QStringLiteral("\\InprocServer32"), QString(),
        dir.filePath(QStringLiteral("absent.so")));
    EXPECT_EQ(creationError(QStringLiteral("Test.Orphan")), dispatch::status::kCannotLoadServer);
    // An empty ProgID counts as an invalid class string.
    EXPECT_EQ(creationError(QString()), dispatch::status::kInvalidClassString);
}

} // namespace
