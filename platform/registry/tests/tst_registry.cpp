/*
 * Tests the registry store against a file in a fresh temporary directory. Each test points
 * QUORVANTA_REGISTRY at that file, so Registry::Machine and the free functions RegistryGet,
 * RegistrySet and RegistryGetBinary reach the same store as Registry objects built from the path.
 * Most tests write through one object and check through a second, so each result has passed
 * through the text file. The cases cover typed values, names matched without case, failed reads,
 * paths without a hive, key moves, other writers, corrupt stores, file mode and the virtual keys.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/registry/RegistryText_p.h"
#include "platform/registry/VirtualKeys_p.h"

#include "platform/core/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace registry;

namespace {

// Base key for most tests; it starts with a hive, which PathWithoutHiveFailsAndCreatesNothing
// shows every path needs.
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Ravelbay\\8.5");

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The store sits in a subdirectory that does not exist yet, so tests can check that a
        // failed or read-only call created no file.
        path = dir.filePath(QStringLiteral("store/registry.reg"));
        // Registry::Machine and the free functions take the store from this variable, so they
        // address the same file as path.
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(path));
    }
    void TearDown() override
    {
        // Cleared here as well, so a test that stops between setting and clearing the injected
        // failure cannot break later tests.
        Registry::SetInjectedFailureForTesting(false);
        qunsetenv("QUORVANTA_REGISTRY");
    }
    QByteArray storeText() const
    {
        QFile f(path);
        // A missing file reads as empty bytes, so tests can compare the store before and after a
        // call without creating it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile)
{
    // The status of the last write reaches the loop's ASSERT; check runs on a second object built
    // from the same path.
    struct Case {
        const char* name;
        std::function<Status(Registry&)> write;
        std::function<void(Registry&)> check;
    };
    // Mixes backslash, quotes, newline, tab, non-ASCII letters, a control character and the
    // characters that have a meaning in the store's text (';', '[', ']', '=', '@'), so escaping is
    // exercised both ways.
    const QString odd = QStringLiteral("C:\\Programs\\\"Stock\"\n\tÄ€ ;[x]=@\x01");
    // Every byte value from 0 to 255 once, in order.
    const QByteArray allBytes = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b += char(i);
        return b;
    }();
    const Case cases[] = {
        { "text", [&](Registry& r) { return r.writeString(kRoot + "\\system", "path", odd); },
            [&](Registry& r) {
                QString v;
                EXPECT_EQ(r.readString(kRoot + "\\system", "path", v), Status::Ok);
                EXPECT_EQ(v, odd);
                EXPECT_EQ(r.dataType(kRoot + "\\system", "path"), ValueType::String);
                // Size counts UTF-16 units plus a terminator, two bytes each: a 3-character string
                // would give (3 + 1) * 2 = 8.
                EXPECT_EQ(r.dataSize(kRoot + "\\system", "path"), (odd.size() + 1) * 2);
            } },
        { "empty", [&](Registry& r) { return r.writeString(kRoot + "\\system", "help", ""); },
            [&](Registry& r) {
                // Preset to non-empty so the check shows the empty value really replaced the
                // target.
                QString v = "x";
                EXPECT_EQ(r.readString(kRoot + "\\system", "help", v), Status::Ok);
                EXPECT_EQ(v, "");
            } },
        { "expandable",
            [&](Registry& r) { return r.writeString(kRoot, "Cmd", "%HOME%\\x", ValueType::ExpandString); },
            [&](Registry& r) {
                QString v;
                EXPECT_EQ(r.readString(kRoot, "Cmd", v), Status::Ok);
                EXPECT_EQ(v, "%HOME%\\x");
                EXPECT_EQ(r.dataType(kRoot, "Cmd"), ValueType::ExpandString);
            } },
        { "default value", [&](Registry& r) { return r.writeString(kRoot, "", "dflt"); },
            [&](Registry& r) {
                QString v;
                EXPECT_EQ(r.readString(kRoot, "", v), Status::Ok);
                EXPECT_EQ(v, "dflt");
            } },
        { "int extremes",
            [&](Registry& r) {
                // These two statuses are not checked; only the last write's status is returned.
                r.writeInt(kRoot, "min", std::numeric_limits<qint32>::min());
                r.writeInt(kRoot, "minus", -1);
                return r.writeInt(kRoot, "max", std::numeric_limits<qint32>::max());
            },
            [&](Registry& r) {
                qint32 v = 0;
                EXPECT_EQ(r.readInt(kRoot, "min", v), Status::Ok);
                EXPECT_EQ(v, std::numeric_limits<qint32>::min());
                EXPECT_EQ(r.readInt(kRoot, "minus", v), Status::Ok);
                EXPECT_EQ(v, -1);
                EXPECT_EQ(r.readInt(kRoot, "max", v), Status::Ok);
                EXPECT_EQ(v, std::numeric_limits<qint32>::max());
                // A dword value is always 4 bytes.
                EXPECT_EQ(r.dataSize(kRoot, "max"), 4);
            } },
        { "bool",
            [&](Registry& r) {
                r.writeBool(kRoot, "on", true);
                return r.writeBool(kRoot, "off", false);
            },
            [&](Registry& r) {
                bool v = false;
                EXPECT_EQ(r.readBool(kRoot, "on", v), Status::Ok);
                EXPECT_TRUE(v);
                EXPECT_EQ(r.readBool(kRoot, "off", v), Status::Ok);
                EXPECT_FALSE(v);
                qint32 n = 7;
                // A bool reads back through readInt as 1.
                r.readInt(kRoot, "on", n);
                EXPECT_EQ(n, 1);
            } },
        { "binary",
            [&](Registry& r) {
                // An empty byte array is a valid binary value and must read back as empty.
                r.writeBinary(kRoot, "none", QByteArray());
                return r.writeBinary(kRoot, "all", allBytes);
            },
            [&](Registry& r) {
                // Preset so an empty read visibly clears the target instead of leaving it alone.
                QByteArray v = "x";
                EXPECT_EQ(r.readBinary(kRoot, "none", v), Status::Ok);
                EXPECT_TRUE(v.isEmpty());
                EXPECT_EQ(r.readBinary(kRoot, "all", v), Status::Ok);
                EXPECT_EQ(v, allBytes);
                EXPECT_EQ(r.dataSize(kRoot, "all"), 256);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writer and reader are separate objects for each case, so every value goes through the
        // file and not just through one object's memory.
        Registry writer(path);
        ASSERT_EQ(c.write(writer), Status::Ok);
        Registry reader(path); // a fresh object reads the file
        c.check(reader);
    }
    // The file is text a person can read.
    EXPECT_TRUE(storeText().startsWith(QByteArray(kStoreHeader)));
    // qint32 max appears in the dword form as lowercase hex.
    EXPECT_TRUE(storeText().contains("\"max\"=dword:7fffffff"));
}

// Bytes of a store that are not UTF-8 (a file edited by hand or by another program) stay as they are
// when any other value is written; a reader sees each of them as U+FFFD.
TEST_F(RegistryTest, BytesThatAreNotUtf8SurviveWritesOfOtherValues)
{
    // These lines mix bytes that are not UTF-8 with valid ones, in a key name, a value name and
    // value data.
    const QByteArray keyLine = "[HKEY_LOCAL_MACHINE\\Software\\K\xe9ys]\n";
    const QByteArray valueLine = "\"n\xff\"=\"caf\xe9 \xed\xa0\x80 \xc3\xa4\"\n";
    QFile f(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(kStoreHeader) + "\n\n" + keyLine + valueLine);
    f.close();

    Registry r(path);
    QStringList names;
    ASSERT_EQ(r.subkeyNames("HKEY_LOCAL_MACHINE\\Software", names), Status::Ok);
    // The invalid byte in the key name shows as a single U+FFFD in the listed name.
    EXPECT_EQ(names, QStringList { QStringLiteral("K\uFFFDys") });
    ASSERT_EQ(r.writeString(kRoot, "other", "x"), Status::Ok);
    // Writing another value rewrites the file, yet the hand-written lines come back byte for byte.
    EXPECT_TRUE(storeText().contains(keyLine + valueLine)) << storeText().toStdString();
}

// A value the store could not write back as it was given is refused; the store stays as it was.
TEST_F(RegistryTest, TextTheStoreCannotHoldIsRefused)
{
    Registry r(path);
    ASSERT_EQ(r.writeString(kRoot, "v", "kept"), Status::Ok);
    const QByteArray before = storeText();
    // A high surrogate with no low half after it cannot be written as UTF-8.
    const QString lone = QString(QChar(0xD800)) + "x";
    const QString kept = QString(QChar(0xDCE9)); // how the store itself holds a byte that is not UTF-8
    const struct {
        const char* what;
        std::function<Status()> write;
    } cases[] = {
        { "value", [&] { return r.writeString(kRoot, "v", lone); } },
        { "expandable value", [&] { return r.writeString(kRoot, "v", kept, ValueType::ExpandString); } },
        { "value name", [&] { return r.writeInt(kRoot, lone, 1); } },
        { "key name", [&] { return r.createKey(kRoot + "\\" + kept); } },
        { "renamed value", [&] { return r.renameValue(kRoot, "v", lone); } },
        { "moved key", [&] { return r.moveKey(kRoot, "HKEY_LOCAL_MACHINE\\" + lone, false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is refused with Invalid and the file stays exactly as before.
        EXPECT_EQ(c.write(), Status::Invalid);
        EXPECT_EQ(storeText(), before);
    }
    // A character outside the BMP is a pair, not a lone half.
    ASSERT_EQ(r.writeString(kRoot, "v", QStringLiteral("\U0001F600")), Status::Ok);
    QString v;
    // A fresh object reads the surrogate pair back whole.
    ASSERT_EQ(Registry(path).readString(kRoot, "v", v), Status::Ok);
    EXPECT_EQ(v, QStringLiteral("\U0001F600"));
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirCase)
{
    Registry r(path);
    ASSERT_EQ(r.writeString(kRoot, "CurrentVersion", "8.5.1"), Status::Ok);
    // The upper-cased key and name find the existing entry, so this overwrites it rather than
    // adding a second value.
    ASSERT_EQ(r.writeString(kRoot.toUpper(), "CURRENTVERSION", "8.5.2"), Status::Ok);
    QString v;
    EXPECT_EQ(r.readString(kRoot.toLower(), "currentversion", v), Status::Ok);
    EXPECT_EQ(v, "8.5.2");
    QStringList names;
    ASSERT_EQ(r.valueNames(kRoot, names), Status::Ok);
    // The listed name keeps the case of the first write, not of the later overwrite.
    EXPECT_EQ(names, QStringList { "CurrentVersion" });
    ASSERT_EQ(r.subkeyNames("hkey_local_machine\\software\\kestrom\\quorvanta", names), Status::Ok);
    EXPECT_EQ(names, QStringList { "Ravelbay" });
    // Renaming to another case is allowed and is what the file keeps.
    ASSERT_EQ(r.renameValue(kRoot, "currentversion", "CURRENTVERSION"), Status::Ok);
    // A second object confirms the new case reached the file.
    Registry other(path);
    ASSERT_EQ(other.valueNames(kRoot, names), Status::Ok);
    EXPECT_EQ(names, QStringList { "CURRENTVERSION" });
}

TEST_F(RegistryTest, FailedReadLeavesTheTargetUnchanged)
{
    Registry r(path);
    ASSERT_EQ(r.writeInt(kRoot + "\\system", "refresh", 60), Status::Ok);
    ASSERT_EQ(r.writeString(kRoot + "\\system", "path", "/opt"), Status::Ok);
    // Three failure kinds: missing value, missing key, and a number read as text.
    const struct {
        const char* key;
        const char* name;
        Status expected;
    } cases[] = {
        { "\\system", "missing", Status::NotFound },
        { "\\nosuchkey", "path", Status::NotFound },
        { "\\system", "refresh", Status::TypeMismatch },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString target = "unchanged";
        // The object reports the specific status; the free function only returns -1.
        EXPECT_EQ(r.readString(kRoot + c.key, c.name, target), c.expected);
        EXPECT_EQ(target, "unchanged");
        QString fnTarget = "unchanged";
        EXPECT_EQ(RegistryGet(kRoot + c.key, c.name, fnTarget), -1); // no raise for a number
        EXPECT_EQ(fnTarget, "unchanged");
    }
    qint32 number = 42;
    EXPECT_EQ(r.readInt(kRoot + "\\system", "path", number), Status::TypeMismatch);
    EXPECT_EQ(number, 42);
    QByteArray bytes = "keep";
    // Reading a dword as binary fails the same way and keeps the bytes.
    EXPECT_EQ(RegistryGetBinary(kRoot + "\\system", "refresh", bytes), -1);
    EXPECT_EQ(bytes, "keep");
}

TEST_F(RegistryTest, PathWithoutHiveFailsAndCreatesNothing)
{
    // A leading backslash, no hive, an empty path and an unknown hive name.
    for (const QString& key : { QStringLiteral("\\reports"), QStringLiteral("Software\\Kestrom\\Quorvanta"),
             QStringLiteral(""), QStringLiteral("HKEY_NOWHERE\\x") }) {
        SCOPED_TRACE(key.toStdString());
        QString target = "unchanged";
        EXPECT_EQ(RegistryGet(key, "state", target), -1);
        EXPECT_EQ(target, "unchanged");
        EXPECT_EQ(RegistrySet(key, "state", "1"), -1);
        // createKey names the reason, NoHive.
        EXPECT_EQ(Registry(path).createKey(key), Status::NoHive);
    }
    // None of the failed calls created the store file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(RegistryTest, Wow6432NodeNamesTheSameKey)
{
    Registry r(path);
    // The Wow6432Node segment is dropped, so this key and the next one are the same key.
    ASSERT_EQ(r.writeString("HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Kestrom\\Quorvanta\\A", "x", "1"),
        Status::Ok);
    ASSERT_EQ(r.writeString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrom\\Quorvanta\\A", "y", "2"), Status::Ok);
    QString v;
    EXPECT_EQ(r.readString("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\A", "x", v), Status::Ok);
    EXPECT_EQ(v, "1");
    EXPECT_EQ(
        r.readString("HKEY_LOCAL_MACHINE\\software\\wow6432node\\Kestrom\\Quorvanta\\A", "y", v), Status::Ok);
    EXPECT_EQ(v, "2");
    QStringList subkeys;
    ASSERT_EQ(r.subkeyNames("HKEY_LOCAL_MACHINE\\Software", subkeys), Status::Ok);
    // Wow6432Node is not listed as a subkey of its own.
    EXPECT_EQ(subkeys, QStringList { "Kestrom" });
}

TEST_F(RegistryTest, KeyOperations)
{
    Registry r(path);
    const QString app = "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Ravelbay";
    ASSERT_EQ(r.writeString(app + "\\8.4\\system", "path", "/old"), Status::Ok);
    ASSERT_EQ(r.writeInt(app + "\\8.4\\system\\deep", "n", 5), Status::Ok);
    ASSERT_EQ(r.writeString(app + "\\8.5", "CurrentVersion", "8.5"), Status::Ok);

    // Move only when the old key exists and the new one does not.
    EXPECT_EQ(r.moveKey(app + "\\8.4", app + "\\8.5", true), Status::Exists);
    EXPECT_EQ(r.moveKey(app + "\\8.3", app + "\\8.6", true), Status::NotFound);
    // A key cannot be moved into its own subtree.
    EXPECT_EQ(r.moveKey(app + "\\8.4", app + "\\8.4\\system\\inner", false), Status::Invalid);
    // With false the source stays in place, as the next check shows; with true it is removed.
    ASSERT_EQ(r.moveKey(app + "\\8.4", app + "\\8.6", false), Status::Ok);
    EXPECT_TRUE(r.keyExists(app + "\\8.4\\system\\deep"));
    ASSERT_EQ(r.moveKey(app + "\\8.4", app + "\\8.7", true), Status::Ok);
    EXPECT_FALSE(r.keyExists(app + "\\8.4"));
    qint32 n = 0;
    EXPECT_EQ(r.readInt(app + "\\8.7\\system\\deep", "n", n), Status::Ok);
    EXPECT_EQ(n, 5);

    KeyInfo info;
    ASSERT_EQ(r.keyInfo(app + "\\8.7\\system", info), Status::Ok);
    // system holds one subkey (deep) and one value (path), and "path" is 4 characters long.
    EXPECT_EQ(info.subkeyCount, 1);
    EXPECT_EQ(info.valueCount, 1);
    EXPECT_EQ(info.maxValueNameLength, 4);
    EXPECT_TRUE(r.hasSubkeys(app + "\\8.7"));
    // deep holds a value but no subkeys.
    EXPECT_FALSE(r.hasSubkeys(app + "\\8.7\\system\\deep"));

    // Rename refuses to overwrite another value.
    ASSERT_EQ(r.writeString(app + "\\8.5", "other", "x"), Status::Ok);
    // "currentversion" matches the existing "CurrentVersion" without case, so the rename would
    // overwrite it.
    EXPECT_EQ(r.renameValue(app + "\\8.5", "other", "currentversion"), Status::Exists);
    EXPECT_EQ(r.renameValue(app + "\\8.5", "absent", "x"), Status::NotFound);

    // Delete matches the value name without case.
    EXPECT_EQ(r.deleteValue(app + "\\8.5", "OTHER"), Status::Ok);
    EXPECT_FALSE(r.valueExists(app + "\\8.5", "other"));
    EXPECT_EQ(r.deleteValue(app + "\\8.5", "other"), Status::NotFound);
    EXPECT_EQ(r.deleteKey(app + "\\8.7"), Status::Ok);
    EXPECT_FALSE(r.keyExists(app + "\\8.7\\system\\deep"));
    // A hive root cannot be deleted.
    EXPECT_EQ(r.deleteKey("HKEY_LOCAL_MACHINE"), Status::Invalid);
    // For a value under a deleted key, size is -1 and type is Unknown.
    EXPECT_EQ(r.dataSize(app + "\\8.7", "x"), -1);
    EXPECT_EQ(r.dataType(app + "\\8.7", "x"), ValueType::Unknown);
}

TEST_F(RegistryTest, ChangesOfAnotherWriterAreSeen)
{
    Registry a(path);
    Registry b(path);
    // Two objects on one file; each must see the other's writes.
    ASSERT_EQ(a.writeString(kRoot, "state", "1"), Status::Ok);
    QString v;
    ASSERT_EQ(b.readString(kRoot, "state", v), Status::Ok);
    EXPECT_EQ(v, "1");
    ASSERT_EQ(b.writeString(kRoot, "state", "2"), Status::Ok);
    ASSERT_EQ(b.writeString(kRoot, "other", "x"), Status::Ok);
    // a must re-read before its write, or it would lose b's values.
    ASSERT_EQ(a.writeString(kRoot, "third", "y"), Status::Ok);
    ASSERT_EQ(a.readString(kRoot, "state", v), Status::Ok);
    EXPECT_EQ(v, "2");
    // A third object confirms that the value b wrote survived a's write.
    EXPECT_TRUE(Registry(path).valueExists(kRoot, "other"));
}

// The machine store follows the environment variable; a reference handed out earlier stays valid and
// keeps addressing the store it was made for.
TEST_F(RegistryTest, MachineStoreFollowsThePathAndKeepsEarlierInstances)
{
    // Tied to the path set in SetUp.
    Registry& first = Registry::Machine();
    const QString other = dir.filePath(QStringLiteral("other.reg"));
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(other));
    Registry& second = Registry::Machine();
    // A changed variable gives a new instance, and the first one keeps its path.
    EXPECT_NE(&first, &second);
    EXPECT_EQ(second.storePath(), other);
    EXPECT_EQ(first.storePath(), path);
    ASSERT_EQ(first.writeString(kRoot, "held", "1"), Status::Ok);
    EXPECT_TRUE(Registry(path).valueExists(kRoot, "held"));
    EXPECT_FALSE(second.valueExists(kRoot, "held"));
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(path));
    // Setting the variable back returns the earlier instance, so instances are kept per path.
    EXPECT_EQ(&Registry::Machine(), &first);
}

TEST_F(RegistryTest, StoreErrorsRaiseAndNeverOverwrite)
{
    // The free function returns 1 on success.
    ASSERT_EQ(RegistrySet(kRoot, "state", "1"), 1);
    // A corrupt store (edited by hand) is reported and left as it is.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(kStoreHeader) + "\n[HKEY_LOCAL_MACHINE\\x]\n\"a\"=dword:zz\n");
    f.close();
    const QByteArray corrupt = storeText();
    QString target = "unchanged";
    // On a corrupt store a read throws instead of returning -1, and its target stays unchanged.
    EXPECT_THROW(RegistryGet(kRoot, "state", target), rt::RuntimeError);
    EXPECT_EQ(target, "unchanged");
    try {
        RegistrySet(kRoot, "state", "2");
        ADD_FAILURE() << "no error raised";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.errorClass(), rt::ErrorClass::Registry);
        EXPECT_TRUE(e.text().contains("line 3")) << e.text().toStdString();
    }
    // Neither the failed read nor the failed write replaced the corrupt file.
    EXPECT_EQ(storeText(), corrupt);

    // An injected internal failure behaves the same on a sound store.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(RegistrySet(kRoot, "state", "1"), 1);
    // Injected failure makes reads throw even though the store is sound.
    Registry::SetInjectedFailureForTesting(true);
    EXPECT_THROW(RegistryGet(kRoot, "state", target), rt::RuntimeError);
    EXPECT_EQ(target, "unchanged");
    Registry::SetInjectedFailureForTesting(false);
    // Once cleared, the same read succeeds and fills the target.
    EXPECT_EQ(RegistryGet(kRoot, "state", target), 1);
    EXPECT_EQ(target, "1");
}

TEST_F(RegistryTest, NewStoreIsOwnerOnlyAndRewriteKeepsTheMode)
{
    Registry r(path);
    ASSERT_EQ(r.writeString(kRoot + "\\database", "logpassword", "secret"), Status::Ok);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // A newly created store is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A mode changed from outside must survive the next rewrite.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_EQ(r.writeString(kRoot + "\\database", "logid", "u"), Status::Ok);
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(RegistryTest, VirtualKeysAnswerFromTheSystem)
{
    Registry r(path);
    char host[256] = {};
    // Passing one byte less than the buffer keeps a terminating zero even when the name is
    // truncated.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    QString name;
    ASSERT_EQ(
        r.readString("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
            "ComputerName", name),
        Status::Ok);
    // Only the part before the first dot counts as the computer name.
    EXPECT_EQ(name, QString::fromLocal8Bit(host).section('.', 0, 0));

    // Expected addresses straight from the interfaces: up, not loopback, IPv4 first.
    QStringList v4, v6;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (!(nic.flags() & QNetworkInterface::IsUp) || (nic.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : nic.addressEntries()) {
            QHostAddress a = e.ip();
            if (a.isLoopback())
                continue;
            // Clearing the scope lets an IPv6 link-local address compare without its interface
            // suffix.
            a.setScopeId({});
            (a.protocol() == QAbstractSocket::IPv4Protocol ? v4 : v6) << a.toString();
        }
    }
    const QString netTrans = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Class\\NetTrans";
    QStringList subkeys;
    ASSERT_EQ(r.subkeyNames(netTrans, subkeys), Status::Ok);
    QStringList addresses;
    for (const QString& sub : subkeys) {
        QString ip;
        EXPECT_EQ(r.readString(netTrans + "\\" + sub, "IPAddress", ip), Status::Ok);
        addresses << ip;
    }
    // Subkeys are listed in order, IPv4 addresses first, then IPv6.
    EXPECT_EQ(addresses, v4 + v6);

    QString shortDate;
    ASSERT_EQ(
        r.readString("HKEY_CURRENT_USER\\Control Panel\\International", "sShortDate", shortDate), Status::Ok);
    EXPECT_EQ(shortDate, WindowsShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat)));
    // Every locale gets a four-digit year.
    EXPECT_TRUE(shortDate.contains("yyyy"));

    // Writes below a virtual key are refused with ReadOnly.
    EXPECT_EQ(r.writeString("HKEY_CURRENT_USER\\Control Panel\\International", "sShortDate", "x"),
        Status::ReadOnly);
    EXPECT_EQ(r.deleteKey(netTrans), Status::ReadOnly);
    // No step of this test, reads or refused changes, created the store file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ShortDateFormat, RewritesLocaleFormatsWithTheWindowsLetters)
{
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        { "en_US", "M/d/yyyy" },
        { "en_GB", "dd/MM/yyyy" },
        { "de_DE", "dd.MM.yyyy" },
        { "sv_SE", "yyyy-MM-dd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(
            WindowsShortDateFormat(QLocale(QString::fromLatin1(c.locale)).dateFormat(QLocale::ShortFormat)),
            QString::fromLatin1(c.expected));
    }
    // The quoted literal loses its quotes, MMMM becomes MM and yy becomes yyyy.
    EXPECT_EQ(WindowsShortDateFormat("d 'de' MMMM yy"), "d de MM yyyy");
}

} // namespace
