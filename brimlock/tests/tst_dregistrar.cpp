/*
 * Tests DRegistrar through TestRegistrar, whose constructor takes a command line, a version and a
 * script function, and runs the script against the store under the test application's key. The
 * fixture replaces the process exit hook with a throw of ExitCalled, so a registrar that would end
 * the process unwinds instead to a try block where the exit code can be read. The shared script
 * adds a key with a kept and a forced string, a key marked for deletion and a key whose value is
 * marked for deletion, and r.processed lists the recording values in the order they were
 * processed.
 */
#include "brimlock/DRegistrar.h"
#include "brimlock/tests/BrimlockTestSupport.h"
#include "brimlock/tests/TestRegistrar.h"

#include "platform/registry/Registry.h"

namespace {

// Full store path of the application key; version keys such as 4.0 and 4.1 lie below it.
const QString kApp = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Test Application");

// Thrown by the exit hook in place of ending the process; code carries the exit status.
struct ExitCalled {
    int code;
};

class DRegistrarTest : public BrimlockTest {
protected:
    void SetUp() override
    {
        BrimlockTest::SetUp();
        // The hook must throw rather than return, so that the registrar's constructor stops where
        // the process would have ended.
        DRegistrar::SetProcessExitForTesting([](int code) { throw ExitCalled { code }; });
    }
    void TearDown() override
    {
        // Restoring the default hook keeps later fixtures from receiving ExitCalled.
        DRegistrar::SetProcessExitForTesting(nullptr);
        BrimlockTest::TearDown();
    }
    // The status from readString is not checked; the tests compare only the text left in value.
    static QString read(const QString& key, const QString& name)
    {
        QString value;
        registry::Registry::Machine().readString(key, name, value);
        return value;
    }
    // Key paths start with a backslash and are taken below the version key, as the reads under
    // kApp plus \4.1 show; operator+ chains attach each value to the key before it.
    static void script(TestRegistrar& r)
    {
        *new DRegKey(&r, QStringLiteral("\\Lists"), KeyProcessValues)
            + new RecordingString(r, QStringLiteral("Kept"), ValueAdd, QStringLiteral("default"))
            + new RecordingString(r, QStringLiteral("Forced"), ValueForce, QStringLiteral("forced"));
        new DRegKey(&r, QStringLiteral("\\Old"), KeyDelete);
        *new DRegKey(&r, QStringLiteral("\\Lists2"), KeyProcessValues)
            + new RecordingString(r, QStringLiteral("Gone"), ValueDelete, QString());
    }
};

TEST_F(DRegistrarTest, AFirstInstallationWritesTheDefaultsAndTheVersion)
{
    // An empty command line holds neither -DRegister nor -DForceRegister, so the script runs and
    // no exit is expected.
    TestRegistrar r(QString(), QStringLiteral("4.1"), &DRegistrarTest::script);
    EXPECT_EQ(read(kApp, QStringLiteral("CurrentVersion")), QStringLiteral("4.1"));
    EXPECT_EQ(read(kApp + QStringLiteral("\\4.1\\Lists"), QStringLiteral("Kept")), QStringLiteral("default"));
    EXPECT_EQ(
        read(kApp + QStringLiteral("\\4.1\\Lists"), QStringLiteral("Forced")), QStringLiteral("forced"));
    // Keys from the last added to the first, values from the last added to the first.
    EXPECT_EQ(r.processed, QStringList({ QStringLiteral("Forced"), QStringLiteral("Kept") }));
    EXPECT_EQ(r.GetCurrentVersion(), QStringLiteral("4.1"));
}

TEST_F(DRegistrarTest, AnUpgradeCarriesTheOldVersionOverAndKeepsAddedValues)
{
    auto& store = registry::Registry::Machine();
    // A stored CurrentVersion of 4.0 turns the 4.1 run into an upgrade from that version.
    store.writeString(kApp, QStringLiteral("CurrentVersion"), QStringLiteral("4.0"));
    store.writeString(kApp + QStringLiteral("\\4.0\\Lists"), QStringLiteral("Kept"), QStringLiteral("site"));
    store.writeString(
        kApp + QStringLiteral("\\4.0\\Lists"), QStringLiteral("Forced"), QStringLiteral("site"));
    // A key no script mentions, two levels deep, shows that the whole 4.0 tree is carried over and
    // not only the scripted keys.
    store.writeString(kApp + QStringLiteral("\\4.0\\Other\\Deep"), QStringLiteral("x"), QStringLiteral("y"));

    TestRegistrar r(QString(), QStringLiteral("4.1"), &DRegistrarTest::script);
    // The ValueAdd value keeps the site's text, while the ValueForce value is overwritten with the
    // script's default.
    EXPECT_EQ(read(kApp + QStringLiteral("\\4.1\\Lists"), QStringLiteral("Kept")), QStringLiteral("site"));
    EXPECT_EQ(
        read(kApp + QStringLiteral("\\4.1\\Lists"), QStringLiteral("Forced")), QStringLiteral("forced"));
    EXPECT_EQ(read(kApp + QStringLiteral("\\4.1\\Other\\Deep"), QStringLiteral("x")), QStringLiteral("y"));
    // The old version key stays in place after its contents are carried over.
    EXPECT_TRUE(store.keyExists(kApp + QStringLiteral("\\4.0")));
    auto* kept
        = static_cast<DRegString*>(r.GetKey(QStringLiteral("\\Lists"))->GetValue(QStringLiteral("Kept")));
    EXPECT_EQ(kept->GetValue(), QStringLiteral("site")); // the object read the stored value
}

TEST_F(DRegistrarTest, DeletionsHappenOnlyWhenForced)
{
    auto& store = registry::Registry::Machine();
    store.writeString(kApp + QStringLiteral("\\4.1\\Old"), QStringLiteral("a"), QStringLiteral("b"));
    store.writeString(kApp + QStringLiteral("\\4.1\\Lists2"), QStringLiteral("Gone"), QStringLiteral("b"));
    {
        // Without -DForceRegister, KeyDelete and ValueDelete leave the stored key and value
        // untouched.
        TestRegistrar r(QStringLiteral("app.exe"), QStringLiteral("4.1"), &DRegistrarTest::script);
        EXPECT_TRUE(store.keyExists(kApp + QStringLiteral("\\4.1\\Old")));
        EXPECT_TRUE(store.valueExists(kApp + QStringLiteral("\\4.1\\Lists2"), QStringLiteral("Gone")));
        EXPECT_NE(r.GetKey(QStringLiteral("\\Old")), nullptr); // stays in the script
    }
    int exitCode = -1;
    try {
        // -DForceRegister applies the deletions, then calls the exit hook with 0.
        TestRegistrar r(
            QStringLiteral("app.exe -DForceRegister"), QStringLiteral("4.1"), &DRegistrarTest::script);
    } catch (const ExitCalled& e) {
        exitCode = e.code;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(store.keyExists(kApp + QStringLiteral("\\4.1\\Old")));
    EXPECT_FALSE(store.valueExists(kApp + QStringLiteral("\\4.1\\Lists2"), QStringLiteral("Gone")));
}

TEST_F(DRegistrarTest, RegistrationOnlyEndsTheProcessAfterTheScript)
{
    int exitCode = -1;
    try {
        // The switch is found among other words of the command line, and the exit comes only after
        // the script's values are written.
        TestRegistrar r(QStringLiteral("x -DRegister y"), QStringLiteral("4.1"), &DRegistrarTest::script);
    } catch (const ExitCalled& e) {
        exitCode = e.code;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(read(kApp + QStringLiteral("\\4.1\\Lists"), QStringLiteral("Kept")), QStringLiteral("default"));
    // Old was never written in this test, so its absence here says nothing about deletion.
    EXPECT_TRUE(registry::Registry::Machine().keyExists(kApp + QStringLiteral("\\4.1\\Old")) == false);
}

TEST_F(DRegistrarTest, AKeyNameTakenTwiceKeepsTheFirst)
{
    // The second \A is dropped along with its value, so two keys remain and only first is written.
    TestRegistrar r(QString(), QStringLiteral("4.1"), [](TestRegistrar& reg) {
        *new DRegKey(&reg, QStringLiteral("\\A"), KeyProcessValues)
            + new DRegString(QStringLiteral("first"), ValueForce, QStringLiteral("1"));
        *new DRegKey(&reg, QStringLiteral("\\A"), KeyProcessValues)
            + new DRegString(QStringLiteral("second"), ValueForce, QStringLiteral("2"));
        new DRegKey(&reg, QStringLiteral("\\A\\B"), KeyProcessValues);
    });
    EXPECT_EQ(r.Keys().size(), 2);
    EXPECT_EQ(read(kApp + QStringLiteral("\\4.1\\A"), QStringLiteral("first")), QStringLiteral("1"));
    EXPECT_FALSE(registry::Registry::Machine().valueExists(
        kApp + QStringLiteral("\\4.1\\A"), QStringLiteral("second")));
    // The parent of \A\B is looked up as "\A\", which is no key of the script.
    EXPECT_EQ(r.GetParentKey(r.GetKey(QStringLiteral("\\A\\B"))), nullptr);
    QList<DRegKey*> subKeys;
    r.GetSubKeys(r.GetKey(QStringLiteral("\\A")), &subKeys);
    EXPECT_EQ(subKeys.size(), 2);
    EXPECT_TRUE(assertionOf([&] {
        // subKeys still holds the entries from the call above, and a non-empty list fails the
        // assertion.
        r.GetSubKeys(nullptr, &subKeys);
    }).endsWith(QStringLiteral("DRegistrar::GetSubKeys() : subKeyList is not empty")));
}

} // namespace
