// The phases of the registry set-up, each driven on its own after the phases before it.
#include "testsupport/FileSizeLimit.h"
#include "util/registry/tests/RegistrySetupFixture.h"

#include "util/registry/RegistrySetup.h"
#include "util/registry/TextFileLines.h"

#include "platform/core/RuntimeError.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Suffix of the system section below a version key. kVersionKey + kSystem is where the install
// path is stored.
const QString kSystem = QStringLiteral("\\system");

// Fixture that adds helpers for running the first two set-up phases and for writing INI files into
// the install folder.
class Phases : public RegistrySetupTest {
protected:
    // The stored version and the install path, as every run starts.
    void settle(RegistrySetup& setup)
    {
        // storedVersion runs first because reconcileInstallPath works from what it leaves behind.
        // That includes g_registry_root, which the third block of
        // RegistryErrorsOfThePathReconciliationBecomeNotes changes between the two calls, and the
        // new-installation flag.
        setup.storedVersion();
        setup.reconcileInstallPath();
    }
    // Writes a CRLF INI file whose [system] section holds only path. An empty path still writes
    // the key, with no value.
    void writeIniPath(const QString& name, const QString& path)
    {
        write(
            inInstall(name), (QStringLiteral("[system]\r\npath=") + path + QStringLiteral("\r\n")).toUtf8());
    }
};

// Keeps a file from being deleted while it lives. Root deletes from any folder, so the file is made
// immutable then; anyone else loses the right to write the file's folder.
class Undeletable {
public:
    // Both paths are encoded once, so the destructor undoes the hold on the same bytes the
    // constructor used.
    explicit Undeletable(const QString& file)
        : m_file(QFile::encodeName(file))
        , m_folder(QFile::encodeName(QFileInfo(file).absolutePath()))
    {
        // A non-root user cannot unlink files from a folder with mode 0555, so write permission is
        // taken from the folder. Root is not bound by folder modes, so it sets the immutable flag
        // on the file instead.
        if (::geteuid() != 0)
            m_held = ::chmod(m_folder.constData(), 0555) == 0 ? Held::Folder : Held::No;
        else
            m_held = immutable(true) ? Held::File : Held::No;
        // The reason carries errno from the failed chmod, open or ioctl. A test that gets a reason
        // skips rather than check behaviour it could not set up.
        if (m_held == Held::No)
            m_reason = QStringLiteral("cannot keep %1 from being deleted: %2")
                           .arg(file, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Sets the folder to 0755 or clears the immutable flag, whichever hold was taken, so the
    // temporary folder can be cleaned up after the test.
    ~Undeletable()
    {
        if (m_held == Held::Folder)
            ::chmod(m_folder.constData(), 0755);
        else if (m_held == Held::File)
            immutable(false);
    }
    // A copy would undo the same hold a second time, so copying and assignment are removed.
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;

    // Empty when the file is held.
    const QString& reason() const { return m_reason; }

private:
    // Toggles FS_IMMUTABLE_FL through the inode-flag ioctls. It returns false if the file cannot
    // be opened, or if the file system or the caller's rights refuse the flag.
    bool immutable(bool on) const
    {
        const int fd = ::open(m_file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // The current flags are read first, so that only the immutable bit changes and all other
        // flags are written back as they were.
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    // Records which hold, if any, the constructor took; the destructor undoes exactly that one.
    enum class Held { No, Folder, File };
    QByteArray m_file;
    QByteArray m_folder;
    Held m_held = Held::No;
    QString m_reason;
};

} // namespace

TEST_F(Phases, StoredVersion)
{
    const struct {
        const char* stored; // nullptr: no CurrentVersion
        bool found;
        qint16 major;
        const char* previousKey; // below the application key; nullptr: none
        const char* status;
    } cases[] = {
        { "10.2.0.15", true, 10, "\\10.2.0.15", "Previous version: 10.2.0.15 Current version: 8.5" },
        { "12", true, 12, "\\12", "Previous version: 12 Current version: 8.5" },
        { "abc", true, 0, "\\abc", "Previous version: abc Current version: 8.5" },
        { "x.5", true, 0, "\\x.5", "Previous version: x.5 Current version: 8.5" },
        { ".5", true, 0, "\\.5", "Previous version: .5 Current version: 8.5" },
        { "", true, 0, nullptr, "Previous version:  Current version: 8.5" },
        { " 9.1 ", true, 9, "\\9.1", "Previous version:  9.1  Current version: 8.5" },
        { nullptr, false, 0, nullptr, "Previous version:  Current version: 8.5" },
    };
    for (const auto& c : cases) {
        // Removed for each row, so the last row really has no CurrentVersion.
        registry::RegistryDelete(kAppKey, QStringLiteral("CurrentVersion"));
        if (c.stored)
            setReg(kAppKey, QStringLiteral("CurrentVersion"), QString::fromUtf8(c.stored));
        RegistrySetup setup;
        setup.storedVersion();
        const RegistrySetup::State& s = setup.state();
        EXPECT_EQ(s.previousVersionFound, c.found) << c.stored;
        EXPECT_EQ(s.previousMajorVersion, c.major) << c.stored;
        EXPECT_EQ(
            s.previousVersionKey, c.previousKey ? kAppKey + QString::fromUtf8(c.previousKey) : QString())
            << c.stored;
        EXPECT_EQ(s.statusLines[0], QString::fromUtf8(c.status)) << c.stored;
        // The current version key and g_registry_root are the same for every row, whatever was
        // stored. No row is a new installation, because instl.ini does not exist yet.
        EXPECT_EQ(s.currentVersionKey, kVersionKey);
        EXPECT_EQ(g_registry_root, kVersionKey);
        EXPECT_FALSE(s.newInstallation);
    }

    // The install INI file in the current folder makes a new installation, stored version or not.
    write(inInstall(QStringLiteral("instl.ini")), "");
    // An install INI file in the install folder, even an empty one, is enough to set
    // newInstallation.
    RegistrySetup setup;
    setup.storedVersion();
    EXPECT_TRUE(setup.state().newInstallation);
}

TEST_F(Phases, NewInstallationTakesThePathFromTheInstallIniFile)
{
    // A registry path is stored so that the rows can show a new installation ignores it and leaves
    // it unchanged.
    setReg(kVersionKey + kSystem, QStringLiteral("path"), QStringLiteral("/from/registry"));
    // Each row is an install INI file together with the install path and reports state expected
    // from it. Section and key names match without regard to case, the path is taken without
    // checking that the folder exists, and a missing [reports] state gives "0".
    const struct {
        QByteArray ini;
        const char* path;
        const char* reports;
    } cases[] = {
        { "", "", "0" }, { "[system]\r\npath=/opt/q\r\n[reports]\r\nstate=1\r\n", "/opt/q", "1" },
        { "[System]\r\nPath=/no/such/folder\r\n", "/no/such/folder", "0" }, // taken as it is
    };
    for (const auto& c : cases) {
        write(inInstall(QStringLiteral("instl.ini")), c.ini);
        RegistrySetup setup;
        settle(setup);
        const RegistrySetup::State& s = setup.state();
        EXPECT_EQ(s.installPath, QString::fromUtf8(c.path));
        EXPECT_EQ(s.statusLines[1],
            QStringLiteral("New Installation - path from instl.ini: ") + QString::fromUtf8(c.path));
        // A new installation writes no third status line and reports no mismatch.
        EXPECT_EQ(s.statusLines[2], QString());
        EXPECT_EQ(s.installReportsState, QString::fromUtf8(c.reports));
        EXPECT_EQ(s.pathMismatch, QString());
    }
    // After all rows, the registry path is still the stored one and the frame shows no micro-help.
    EXPECT_EQ(reg(kVersionKey + kSystem, QStringLiteral("path")), QStringLiteral("/from/registry"));
    EXPECT_EQ(m_frame->microHelp(), QString());
}

TEST_F(Phases, ExistingInstallationReconcilesRegistryAndIniPath)
{
    // install() is the folder the fixture installs into. other is a second, existing folder with a
    // different path, so a mismatch can be made between two real folders.
    const QString dir = install();
    const QString other = m_dir.filePath(QStringLiteral("Install dir"));
    ASSERT_TRUE(QDir().mkpath(other));
    // Each row sets the registry path (or none) and the [system] path of stock.ini. The INI path
    // wins only when it is non-empty after trimming and names an existing folder. A registry path
    // that then differs in any character, a trailing blank or letter case included, is rewritten
    // and a mismatch is noted; otherwise the registry path stays in use.
    const struct {
        const char* name;
        std::optional<QString> registryPath;
        QString iniPath; // written to [system] path of the application INI file
        QString installPath;
        QString status2; // after "Not New Installation - path from registry: "
        QString status3;
        QString mismatch;
        std::optional<QString> registryAfter;
    } cases[] = {
        { "paths match", dir, dir, dir, dir + "   (GetRegistry return: 1)",
            "Using ini path. ini and registry paths match.", "", dir },
        { "the INI path is trimmed", dir, "  " + dir + "  ", dir, dir + "   (GetRegistry return: 1)",
            "Using ini path. ini and registry paths match.", "", dir },
        { "a registry path with a trailing blank is rewritten", dir + " ", dir, dir,
            dir + "    (GetRegistry return: 1)",
            "Using ini path. Setting registry path: " + dir + "  (SetRegistry return: 1)",
            "Path mismatch. INI=" + dir + ". Reg=" + dir + " .", dir },
        { "letter case counts", other, dir, dir, other + "   (GetRegistry return: 1)",
            "Using ini path. Setting registry path: " + dir + "  (SetRegistry return: 1)",
            "Path mismatch. INI=" + dir + ". Reg=" + other + ".", dir },
        { "no registry value", std::nullopt, dir, dir, "   (GetRegistry return: -1)",
            "Using ini path. Setting registry path: " + dir + "  (SetRegistry return: 1)",
            "Path mismatch. INI=" + dir + ". Reg=.", dir },
        { "an INI path that is no folder is not used", dir, dir + "/missing", dir,
            dir + "   (GetRegistry return: 1)", "", "", dir },
        { "an empty INI path is not used, even with no registry path", std::nullopt, "", "",
            "   (GetRegistry return: -1)", "", "", std::nullopt },
    };
    for (const auto& c : cases) {
        // Reset for each row, so the rows with no registry value really start without one.
        registry::RegistryDelete(kVersionKey + kSystem, QStringLiteral("path"));
        if (c.registryPath)
            setReg(kVersionKey + kSystem, QStringLiteral("path"), *c.registryPath);
        writeIniPath(QStringLiteral("stock.ini"), c.iniPath);
        // The micro-help is cleared so that its check sees only what this row set.
        m_frame->SetMicroHelp(QString());
        RegistrySetup setup;
        settle(setup);
        const RegistrySetup::State& s = setup.state();
        EXPECT_EQ(s.installPath, c.installPath) << c.name;
        EXPECT_EQ(s.statusLines[1], "Not New Installation - path from registry: " + c.status2) << c.name;
        EXPECT_EQ(s.statusLines[2], c.status3) << c.name;
        EXPECT_EQ(s.pathMismatch, c.mismatch) << c.name;
        EXPECT_EQ(reg(kVersionKey + kSystem, QStringLiteral("path")), c.registryAfter) << c.name;
        EXPECT_EQ(m_frame->microHelp(), c.mismatch.isEmpty() ? QString() : QStringLiteral("Path MISMATCH"))
            << c.name;
    }
}

TEST_F(Phases, RegistryErrorsOfThePathReconciliationBecomeNotes)
{
    // stock.ini names the install folder, so the reconciliation always has an INI path to use and,
    // by default, to write.
    writeIniPath(QStringLiteral("stock.ini"), install());
    {
        // The store turns unreadable after the stored version was read.
        RegistrySetup setup;
        setup.storedVersion();
        // The store is overwritten between the two phases, so the read inside reconcileInstallPath
        // raises. The status lines show result 0 with a note, and the INI path is still used.
        write(store(), "this is no registry store");
        setup.reconcileInstallPath();
        const RegistrySetup::State& s = setup.state();
        EXPECT_EQ(s.statusLines[1],
            "Not New Installation - path from registry:    (GetRegistry return: 0)  ** system error reading "
            "registry **");
        // The write fails too, and says so.
        EXPECT_EQ(s.statusLines[2],
            "Using ini path. Setting registry path: " + install()
                + "  (SetRegistry return: 0)  ** system error writing to registry **");
        EXPECT_EQ(s.installPath, install());
        // The broken store is removed, so the next block's setReg starts a fresh one.
        QFile::remove(store());
    }
    {
        // Reads work, writes raise: the store's lock cannot be taken.
        setReg(kVersionKey + kSystem, QStringLiteral("path"), QStringLiteral("/elsewhere"));
        QFile::remove(store() + QStringLiteral(".lock"));
        // A folder in place of the lock file keeps the lock from being taken. The read still
        // works, but the write raises. As in the settings tests, the caught error answers 1, so
        // only the note shows that the write failed, and the registry keeps /elsewhere.
        ASSERT_TRUE(QDir().mkpath(store() + QStringLiteral(".lock")));
        RegistrySetup setup;
        settle(setup);
        EXPECT_EQ(setup.state().statusLines[2],
            "Using ini path. Setting registry path: " + install()
                + "  (SetRegistry return: 1)  ** system error writing to registry **");
        EXPECT_EQ(setup.state().installPath, install());
        // The lock folder goes again, so that later writes can take the lock.
        ASSERT_TRUE(QDir().rmdir(store() + QStringLiteral(".lock")));
        EXPECT_EQ(reg(kVersionKey + kSystem, QStringLiteral("path")), QStringLiteral("/elsewhere"));
    }
    {
        // A write that fails without raising shows its code; the INI path is still used.
        RegistrySetup setup;
        setup.storedVersion();
        // Root key name 300 characters long makes the write answer -1 without raising, so no error
        // note follows the code.
        g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\") + QString(300, u'x'); // a name too long
        setup.reconcileInstallPath();
        EXPECT_EQ(setup.state().statusLines[2],
            "Using ini path. Setting registry path: " + install() + "  (SetRegistry return: -1)");
        EXPECT_EQ(setup.state().installPath, install());
    }
}

TEST_F(Phases, MismatchWithoutAFrameFailsTheRunBeforeTheWrite)
{
    // The registry and INI paths differ, so the reconciliation reaches its mismatch handling.
    setReg(kVersionKey + kSystem, QStringLiteral("path"), QStringLiteral("/elsewhere"));
    writeIniPath(QStringLiteral("stock.ini"), install());
    // With no frame, reconcileInstallPath must raise a NullObject run-time error. The final check
    // shows the registry path was not written before it raised.
    g_frame = nullptr;
    RegistrySetup setup;
    setup.storedVersion();
    try {
        setup.reconcileInstallPath();
        // Reached only if reconcileInstallPath returns normally, which fails the test.
        ADD_FAILURE() << "no run-time error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.errorClass(), rt::ErrorClass::NullObject);
    }
    EXPECT_EQ(reg(kVersionKey + kSystem, QStringLiteral("path")), QStringLiteral("/elsewhere"));
}

TEST_F(Phases, StartupLogEntriesAndApplicationPath)
{
    const QString dir = install();
    // Each row runs the first phases and startupLog, then checks g_app_path, the install path and
    // the log entries, each as level|text. A non-empty path becomes g_app_path with a separator
    // added only if it is missing. An empty path logs "No log path defined" at level 1 and leaves
    // g_app_path empty. The mismatch line is level 1; the other lines are level 2.
    const struct {
        const char* name;
        std::optional<QString> registryPath;
        QString iniPath;
        QString appPath;
        QStringList entries;
    } cases[] = {
        { "paths match", dir, dir, dir + '/',
            { "2|Previous version:  Current version: 8.5",
                "2|Not New Installation - path from registry: " + dir + "   (GetRegistry return: 1)",
                "2|Using ini path. ini and registry paths match." } },
        { "paths differ", dir + '/', dir, dir + '/',
            { "2|Previous version:  Current version: 8.5",
                "2|Not New Installation - path from registry: " + dir + "/   (GetRegistry return: 1)",
                "2|Using ini path. Setting registry path: " + dir + "  (SetRegistry return: 1)",
                "1|Path mismatch. INI=" + dir + ". Reg=" + dir + "/." } },
        { "a path ending in the separator keeps it", dir + '/', "", dir + '/',
            { "2|Previous version:  Current version: 8.5",
                "2|Not New Installation - path from registry: " + dir + "/   (GetRegistry return: 1)" } },
        { "no path at all", std::nullopt, "", "",
            { "1|No log path defined for application", "2|Previous version:  Current version: 8.5",
                "2|Not New Installation - path from registry:    (GetRegistry return: -1)" } },
    };
    for (const auto& c : cases) {
        // Both possible log files are removed so that each row's entries start from no log.
        QFile::remove(logs() + QStringLiteral("/app.log"));
        QFile::remove(inInstall(QStringLiteral("app.log")));
        // g_app_path is set before each row, so the last row can show the missing-path line
        // landing in this earlier log.
        g_app_path = logs();
        registry::RegistryDelete(kVersionKey + kSystem, QStringLiteral("path"));
        if (c.registryPath)
            setReg(kVersionKey + kSystem, QStringLiteral("path"), *c.registryPath);
        writeIniPath(QStringLiteral("stock.ini"), c.iniPath);
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        EXPECT_EQ(g_app_path, c.appPath) << c.name;
        EXPECT_EQ(setup.state().installPath, c.appPath) << c.name;
        EXPECT_EQ(entries(), c.entries) << c.name;
    }
    // The missing log path is reported into the log of the path set before; the rest, with the
    // path now empty, into the current folder's log.
    EXPECT_TRUE(QString::fromUtf8(read(logs() + QStringLiteral("/app.log"))).contains("No log path defined"));
    EXPECT_TRUE(QString::fromUtf8(read(inInstall(QStringLiteral("app.log")))).contains("Previous version"));
}

TEST_F(Phases, ExistingInstallationRemovesImportFilesAndStampsTheVersion)
{
    // The three import files that the existing-installation phase deletes from the install folder.
    const QStringList all { "Carvolt.exe", "appreg.txt", "appreg2.txt" };
    // Each row leaves some of the files present. Judging by the rows, the list keeps the order
    // tool, script, second script, and each of the first two names is followed by a comma when
    // present. So a list ending at appreg.txt keeps its trailing comma.
    const struct {
        QStringList present;
        const char* message;
    } cases[] = {
        { all, "Deleted: Carvolt.exe,appreg.txt,appreg2.txt" },
        { { "Carvolt.exe", "appreg.txt" }, "Deleted: Carvolt.exe,appreg.txt," },
        { { "appreg2.txt" }, "Deleted: appreg2.txt" },
        { {}, "Deleted: " },
    };
    // The registry path equals the install folder, so the rows run as an existing installation
    // with nothing to rewrite.
    setReg(kVersionKey + kSystem, QStringLiteral("path"), install());
    for (const auto& c : cases) {
        for (const QString& name : c.present)
            write(inInstall(name), "x");
        // A CurrentVersion equal to the application version, 8.5, makes existingInstallation log
        // that version and settings match.
        setReg(kAppKey, QStringLiteral("CurrentVersion"), QStringLiteral("8.5"));
        QFile::remove(inInstall(QStringLiteral("app.log")));
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        EXPECT_EQ(setup.existingInstallation(), 1);
        for (const QString& name : all)
            EXPECT_FALSE(QFile::exists(inInstall(name))) << name.toStdString();
        // The first two entries come from the startup phases, so only the entries written by
        // existingInstallation are compared.
        EXPECT_EQ(entries().mid(2),
            (QStringList { QStringLiteral("2|") + QString::fromUtf8(c.message),
                QStringLiteral("2|App version and settings match") }));
    }

    // Any stored version other than exactly "8.5" is overwritten with 8.5 and logged with the
    // value read back. This includes a trailing blank and a missing value.
    const struct {
        const char* stored; // nullptr: none
        const char* message;
    } versions[] = {
        { "8.4", "2|*** Current Version (reg) updated to app version: 8.5, Re-get CurrentVersion: 8.5" },
        { "8.5 ", "2|*** Current Version (reg) updated to app version: 8.5, Re-get CurrentVersion: 8.5" },
        { nullptr, "2|*** Current Version (reg) updated to app version: 8.5, Re-get CurrentVersion: 8.5" },
    };
    for (const auto& v : versions) {
        registry::RegistryDelete(kAppKey, QStringLiteral("CurrentVersion"));
        if (v.stored)
            setReg(kAppKey, QStringLiteral("CurrentVersion"), QString::fromUtf8(v.stored));
        QFile::remove(inInstall(QStringLiteral("app.log")));
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        setup.existingInstallation();
        EXPECT_EQ(entries().last(), QString::fromUtf8(v.message)) << v.stored;
        EXPECT_EQ(reg(kAppKey, QStringLiteral("CurrentVersion")), QStringLiteral("8.5"));
    }
}

TEST_F(Phases, ModuleCommandsOnlyAfterAConfirmedImport)
{
    // The tool cannot run (not executable), so only CurrentVersion tells.
    write(inInstall(QStringLiteral("instl.ini")), ("[system]\r\npath=" + install() + "\r\n").toUtf8());
    // The tool file exists but is no program, so running it answers -1. The script names the
    // application, so the import has a line to prepare.
    write(inInstall(QStringLiteral("Carvolt.exe")), "not a program");
    write(inInstall(QStringLiteral("appreg.txt")), "application \"Stock\" \"1\";\r\n");
    // The two rows differ only in whether CurrentVersion already holds 8.5 when the import runs,
    // the state a successful import would leave.
    for (const bool alreadyStamped : { true, false }) {
        // Deleting the whole version key removes the module commands that the previous row may
        // have written.
        registry::RegistryDelete(kVersionKey, QString());
        registry::RegistryDelete(kAppKey, QStringLiteral("CurrentVersion"));
        int pauses = 0;
        qint64 now = 0;
        // ImportWait gets a fake clock and a sleep that only moves that clock forward. The wait
        // for the version runs instantly, and its pauses can be counted.
        RegistrySetup setup(ImportWait([&] { return now; },
            [&](int ms) {
                ++pauses;
                now += ms;
            }));
        settle(setup);
        setup.startupLog();
        if (alreadyStamped)
            setReg(kAppKey, QStringLiteral("CurrentVersion"), QStringLiteral("8.5"));
        ASSERT_TRUE(setup.importToolPresent());
        setup.registryImport();
        setup.moduleCommands();
        EXPECT_TRUE(entries().contains(QStringLiteral("2|Carvolt executed, Run method return: -1")));
        EXPECT_EQ(g_registry_root, kVersionKey); // kept, confirmed or not
        // With the version already present, the first check succeeds without a pause. Module name,
        // start command and stop command are then written under the version key.
        if (alreadyStamped) {
            EXPECT_EQ(setup.state().versionReadResult, 1);
            EXPECT_EQ(pauses, 0);
            EXPECT_EQ(reg(kVersionKey, QStringLiteral("ModuleName")), QStringLiteral("stock"));
            EXPECT_EQ(reg(kVersionKey, QStringLiteral("StartCommand")), install() + QStringLiteral("/stock"));
            EXPECT_EQ(reg(kVersionKey, QStringLiteral("StopCommand")),
                QStringLiteral("Fendrick.exe WM_USER_50 Stock"));
        } else {
            // Without the version, the wait polls until kLimitMs has passed. The pause count is
            // kLimitMs / kPollMs plus one, versionReadResult is -1, and no command is written.
            EXPECT_EQ(setup.state().versionReadResult, -1);
            EXPECT_EQ(pauses, int(ImportWait::kLimitMs / ImportWait::kPollMs) + 1);
            EXPECT_FALSE(reg(kVersionKey, QStringLiteral("ModuleName")));
            EXPECT_FALSE(reg(kVersionKey, QStringLiteral("StartCommand")));
            EXPECT_FALSE(reg(kVersionKey, QStringLiteral("StopCommand")));
        }
        // The log is removed so that the next row's entries start fresh.
        QFile::remove(inInstall(QStringLiteral("app.log")));
    }
}

TEST_F(Phases, ImportRunsOnlyWithToolAndScriptInAnExistingInstallFolder)
{
    write(inInstall(QStringLiteral("instl.ini")), ("[system]\r\npath=" + install() + "\r\n").toUtf8());
    // The tool and the script must both be in the install folder for importToolPresent to be true;
    // either one alone gives false.
    const struct {
        const char* name;
        QStringList files;
        bool present;
    } cases[] = {
        { "both", { "Carvolt.exe", "appreg.txt" }, true },
        { "only the tool", { "Carvolt.exe" }, false },
        { "only the script", { "appreg.txt" }, false },
    };
    for (const auto& c : cases) {
        // Both files are removed before each row, so only that row's files exist.
        for (const char* name : { "Carvolt.exe", "appreg.txt" })
            QFile::remove(inInstall(QString::fromLatin1(name)));
        for (const QString& name : c.files)
            write(inInstall(name), "x");
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        EXPECT_EQ(setup.importToolPresent(), c.present) << c.name;
    }

    // Both files in the current folder, but the install path names none: no import. (The original
    // tested the bare names in the current folder and then started the tool from the install path.)
    write(inInstall(QStringLiteral("Carvolt.exe")), "x");
    // Both files are now present, the script left by the last row. With an install path that is
    // empty or names no folder, importToolPresent is still false, because both files are looked up
    // through the install path.
    for (const QByteArray& ini : { QByteArray(""), QByteArray("[system]\r\npath=/no/such/folder\r\n") }) {
        write(inInstall(QStringLiteral("instl.ini")), ini);
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        EXPECT_FALSE(setup.importToolPresent()) << ini.constData();
    }
}

TEST_F(Phases, RebuildNeedsBothIniFilesInTheInstallFolder)
{
    write(inInstall(QStringLiteral("instl.ini")), ("[system]\r\npath=" + install() + "\r\n").toUtf8());
    // The install INI file names the install folder, so this run is a new installation there.
    RegistrySetup setup;
    settle(setup);
    setup.startupLog();
    // Without stock.ini, rebuildIni answers -1.
    EXPECT_EQ(setup.rebuildIni(), -1); // no application INI file
    write(inInstall(QStringLiteral("stock.ini")), "[system]\r\npath=x\r\n");
    const QByteArray installIni = read(inInstall(QStringLiteral("instl.ini")));
    // With g_install_ini_file naming a file that is absent, rebuildIni answers -1 too. Neither
    // failure logs the rebuild, and both files keep their bytes.
    g_install_ini_file = QStringLiteral("other.ini"); // the install INI file is not in the install folder
    EXPECT_EQ(setup.rebuildIni(), -1);
    g_install_ini_file = QStringLiteral("instl.ini");
    EXPECT_FALSE(entries().join(u'\n').contains(QStringLiteral("Rebuild INI file")));
    EXPECT_EQ(read(inInstall(QStringLiteral("stock.ini"))), QByteArray("[system]\r\npath=x\r\n"));
    EXPECT_EQ(read(inInstall(QStringLiteral("instl.ini"))), installIni);

    // An application INI file that cannot be read: nothing is merged, both files stay.
    write(inInstall(QStringLiteral("stock.ini")), QByteArray(TextFileLines::kMaxFileBytes + 1, 'x'));
    // A file one byte over TextFileLines::kMaxFileBytes cannot be read. This time the rebuild is
    // logged, and its failure is logged at level 1 with the path. Neither file changes.
    EXPECT_EQ(setup.rebuildIni(), -1);
    EXPECT_EQ(entries().mid(entries().size() - 2),
        (QStringList {
            "2|Rebuild INI file...", "1|Rebuild INI file failed: cannot read " + inInstall("stock.ini") }));
    EXPECT_EQ(read(inInstall(QStringLiteral("instl.ini"))), installIni);
    EXPECT_EQ(read(inInstall(QStringLiteral("stock.ini"))).size(), TextFileLines::kMaxFileBytes + 1);
}

TEST_F(Phases, RebuildMergesWritesAndCarriesSettingsOver)
{
    // The application INI file, with names in mixed case and an extra [Gone] section.
    const QByteArray applicationIni = "[System]\r\nPath=/old\r\nNode=ws1\r\n[Gone]\r\nx=1\r\n";
    // The install INI file opens with an overwrite entry naming [system] path, its fields split by
    // double semicolons, followed by the sections to merge.
    const QByteArray installIni = ("overwrite;;[system];;path\r\n[system]\r\npath=" + install()
        + "\r\nnode=default\r\ntimeout=30\r\n[reports]\r\nstate=0\r\n")
                                      .toUtf8();
    // The merged file takes sections, key order and names from the install file. A key also in the
    // application file keeps the application's value (node=ws1), unless an overwrite entry names
    // it (path). [Gone] is dropped, and a blank line separates the sections.
    const QByteArray merged
        = ("[system]\r\npath=" + install() + "\r\nnode=ws1\r\ntimeout=30\r\n\r\n[reports]\r\nstate=0\r\n")
              .toUtf8();
    const QString system = kVersionKey + kSystem;
    const QString reports = kVersionKey + QStringLiteral("\\reports");
    // What is written to the registry depends on the version stored at start. Nothing is written
    // when there is none or it is the current version. A major version below 6 gets the merged
    // values. From 6 on, the values come from the previous version's key. path is never written,
    // because an overwrite entry names it.
    const struct {
        const char* name;
        const char* stored; // CurrentVersion at start; nullptr: none
        std::optional<QString> node, timeout, state;
    } cases[] = {
        { "no previous version: nothing carried", nullptr, std::nullopt, std::nullopt, std::nullopt },
        { "same version key: nothing carried", "8.5", std::nullopt, std::nullopt, std::nullopt },
        { "before 6: the merged values", "5.2", "ws1", "30", "0" },
        // From 6 on the previous version's key; a setting it lacks is carried as "".
        { "6 and later: the previous version's settings", "6.1", "ws9", "", "" },
    };
    for (const auto& c : cases) {
        // Deleting the whole application key starts each row with no CurrentVersion and no stored
        // settings.
        registry::RegistryDelete(kAppKey, QString());
        if (c.stored)
            setReg(kAppKey, QStringLiteral("CurrentVersion"), QString::fromUtf8(c.stored));
        // The 6.1 key holds a node that differs from the merged file, and a path that must still
        // not be carried over.
        setReg(kAppKey + QStringLiteral("\\6.1\\system"), QStringLiteral("node"), QStringLiteral("ws9"));
        setReg(kAppKey + QStringLiteral("\\6.1\\system"), QStringLiteral("path"), QStringLiteral("/six"));
        write(inInstall(QStringLiteral("stock.ini")), applicationIni);
        write(inInstall(QStringLiteral("instl.ini")), installIni);
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        EXPECT_EQ(setup.rebuildIni(), 1) << c.name;
        EXPECT_EQ(read(inInstall(QStringLiteral("stock.ini"))), merged) << c.name;
        EXPECT_FALSE(QFile::exists(inInstall(QStringLiteral("instl.ini")))) << c.name;
        EXPECT_EQ(reg(system, QStringLiteral("node")), c.node) << c.name;
        EXPECT_EQ(reg(system, QStringLiteral("timeout")), c.timeout) << c.name;
        EXPECT_EQ(reg(reports, QStringLiteral("state")), c.state) << c.name;
        EXPECT_FALSE(reg(system, QStringLiteral("path"))) << c.name; // named by an overwrite entry
        // A successful rebuild logs nothing after its start line.
        EXPECT_EQ(entries().last(), QStringLiteral("2|Rebuild INI file...")) << c.name;
        QFile::remove(inInstall(QStringLiteral("app.log")));
    }
}

TEST_F(Phases, ApplicationIniFileThatCannotBeWrittenKeepsBothFiles)
{
    const QByteArray applicationIni = "[system]\r\nnode=ws1\r\n";
    const QByteArray installIni = ("[system]\r\npath=" + install() + "\r\nnode=x\r\ntimeout=30\r\n").toUtf8();
    write(inInstall(QStringLiteral("stock.ini")), applicationIni);
    write(inInstall(QStringLiteral("instl.ini")), installIni);
    RegistrySetup setup;
    settle(setup);
    setup.startupLog();
    {
        // A file size limit equal to the old file's size makes writing the larger merged file
        // fail, yet rebuildIni still answers 1. The limit lasts only for this scope.
        const FileSizeLimit limit(rlim_t(applicationIni.size()));
        EXPECT_EQ(setup.rebuildIni(), 1);
    }
    // The old file stays whole, and the install INI file stays for the next start to merge again.
    EXPECT_EQ(read(inInstall(QStringLiteral("stock.ini"))), applicationIni);
    EXPECT_EQ(read(inInstall(QStringLiteral("instl.ini"))), installIni);
    // No temporary or backup file named after stock.ini is left in the folder.
    EXPECT_EQ(QDir(install()).entryList({ QStringLiteral("stock.ini*") }, QDir::Files),
        QStringList { "stock.ini" });
}

// An install INI file that stays after the merge is merged again at the next start: its failed
// delete is logged.
TEST_F(Phases, AnInstallIniFileThatCannotBeDeletedIsLogged)
{
    // The install INI file is put in a subfolder, so that holding its folder for a non-root user
    // does not block writing stock.ini or the log.
    ASSERT_TRUE(QDir(install()).mkpath(QStringLiteral("kept")));
    g_install_ini_file = QStringLiteral("kept/instl.ini");
    write(inInstall(QStringLiteral("stock.ini")), "[system]\r\nnode=ws1\r\n");
    write(inInstall(g_install_ini_file), ("[system]\r\npath=" + install() + "\r\ntimeout=30\r\n").toUtf8());
    RegistrySetup setup;
    settle(setup);
    setup.startupLog();
    {
        // If the hold cannot be taken, the test is skipped rather than run without it.
        const Undeletable kept(inInstall(g_install_ini_file));
        if (!kept.reason().isEmpty())
            GTEST_SKIP() << kept.reason().toStdString();
        // The rebuild still answers 1 although the install INI file cannot be deleted. The hold
        // ends with this scope, before the checks.
        EXPECT_EQ(setup.rebuildIni(), 1);
    }
    EXPECT_TRUE(QFile::exists(inInstall(g_install_ini_file)));
    EXPECT_EQ(entries().last(), "1|Rebuild INI file: cannot delete " + inInstall(g_install_ini_file));
}

TEST_F(Phases, ReportsSwitchAndFinalVersionCheck)
{
    const QString reports = kVersionKey + QStringLiteral("\\reports");
    // Each row sets the registry reports state and the [reports] state of the install INI file.
    // Only a registry value of exactly "1" is changed: it becomes the install file's state, or "0"
    // when that file has none. "01", " 1", empty and missing values are left alone, and "0" is
    // never switched on.
    const struct {
        const char* registry; // nullptr: no value
        const char* install; // [reports] state of the install INI file; nullptr: none
        const char* after;
    } cases[] = {
        { "1", nullptr, "0" },
        { "1", "0", "0" },
        { "1", "1", "1" },
        { "0", "1", "0" }, // never switched on here
        { nullptr, "1", nullptr },
        { "", nullptr, "" },
        { "01", nullptr, "01" }, // not "1": left alone
        { " 1", nullptr, " 1" },
    };
    for (const auto& c : cases) {
        registry::RegistryDelete(reports, QStringLiteral("state"));
        if (c.registry)
            setReg(reports, QStringLiteral("state"), QString::fromUtf8(c.registry));
        // An install INI file is written even when the row has no state, so every row runs as a
        // new installation.
        write(inInstall(QStringLiteral("instl.ini")),
            c.install ? QByteArray("[reports]\r\nstate=") + c.install + "\r\n" : QByteArray());
        RegistrySetup setup;
        settle(setup);
        EXPECT_EQ(setup.reportsSwitchAndVersionCheck(), 1);
        EXPECT_EQ(reg(reports, QStringLiteral("state")),
            c.after ? std::optional(QString::fromUtf8(c.after)) : std::nullopt)
            << c.registry << " / " << (c.install ? c.install : "none");
    }

    // CurrentVersion is read again here: what the import left counts, not what the start saw.
    const struct {
        const char* atEnd;
        const char* message;
    } versions[] = {
        { "8.5", "2|App version and settings match" },
        { "8.5a", "2|*** Current Version (reg) updated to app version: 8.5, Re-get CurrentVersion: 8.5" },
    };
    for (const auto& v : versions) {
        // CurrentVersion is 7.0 when the first phases read it and is changed before the check.
        // Only the value read at the check decides the line: exactly "8.5" matches, and anything
        // else is rewritten to 8.5.
        setReg(kAppKey, QStringLiteral("CurrentVersion"), QStringLiteral("7.0"));
        QFile::remove(inInstall(QStringLiteral("app.log")));
        RegistrySetup setup;
        settle(setup);
        setup.startupLog();
        setReg(kAppKey, QStringLiteral("CurrentVersion"), QString::fromUtf8(v.atEnd));
        setup.reportsSwitchAndVersionCheck();
        EXPECT_EQ(entries().last(), QString::fromUtf8(v.message));
        EXPECT_EQ(reg(kAppKey, QStringLiteral("CurrentVersion")), QStringLiteral("8.5"));
    }
}
