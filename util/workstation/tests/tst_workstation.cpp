// Workstation identity, environment, default drive and the application services object. Runs
// with a GUI application on the offscreen platform, which gives the screen f_environment reads.
#include "util/tests/TempRegistryTest.h"

#include "util/appcfg/u_application.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/workstation/f_change_default_drive.h"
#include "util/workstation/f_environment.h"
#include "util/workstation/f_get_pc_info.h"

#include "platform/object/MessageBox.h"
#include "platform/os/HostInfo.h"
#include "platform/os/VersionInfo.h"
#include "platform/registry/RegistryFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Workstation : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_ini_file = m_dir.filePath(QStringLiteral("app.ini"));
    }
    // Replaces the INI file's whole content; a failed ASSERT_TRUE returns from this helper only,
    // so the caller goes on.
    void writeIni(const char* text) const
    {
        QFile f(g_ini_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString registryCopy() const
    {
        // Preset to a marker, so a stored empty text can be told apart from a read that sets
        // nothing.
        QString v = QStringLiteral("<none>");
        registry::RegistryGet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("nodename"), v);
        return v;
    }
};

// The expected address is the last trimmed entry of os::IpAddresses, or empty when it lists none.
QString lastAddress()
{
    const QStringList all = os::IpAddresses();
    return all.isEmpty() ? QString() : all.last().trimmed();
}

} // namespace

TEST_F(Workstation, NodeNameFromIniOrComputerName)
{
    // Each row gives the INI content, the registry copy before the call, the expected node, the
    // expected fromIni and the expected copy after it. The second row's section and key differ in
    // case from the others yet still give the override, and its lower-case copy is rewritten in
    // upper case. The last two rows have no override, so the copy is emptied.
    const struct {
        const char* ini; // nullptr: no INI file
        const char* copyBefore; // nullptr: no registry copy
        const char* node; // nullptr: the computer name
        bool fromIni;
        const char* copyAfter;
    } cases[] = {
        { "[system]\nnodename=  ws-lower  \n", nullptr, "WS-LOWER", true, "WS-LOWER" },
        { "[System]\nNodeName=ws-lower\n", "ws-lower", "WS-LOWER", true, "WS-LOWER" }, // case counts
        { "[system]\nnodename=WS9\n", "WS9", "WS9", true, "WS9" },
        { "[system]\nother=1\n", "OLDNAME", nullptr, false, "" },
        { nullptr, "OLDNAME", nullptr, false, "" },
    };
    // Every row starts with no INI file and no registry copy, so rows cannot leak into each other.
    for (const auto& c : cases) {
        QFile::remove(g_ini_file);
        if (c.ini)
            writeIni(c.ini);
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QStringLiteral("nodename"));
        if (c.copyBefore) {
            ASSERT_EQ(f_set_registry_setting(QStringLiteral("system"), QStringLiteral("nodename"), QString(),
                          QString::fromLatin1(c.copyBefore), 0),
                1);
        }
        // The outputs start with values the call must replace, and fromIni with the opposite of
        // the expected flag, so a call that leaves them fails.
        QString node = QStringLiteral("old"), ip = QStringLiteral("old");
        bool fromIni = !c.fromIni;
        EXPECT_EQ(f_get_pc_info(node, ip, fromIni), 1);
        EXPECT_EQ(node, c.node ? QString::fromLatin1(c.node) : os::ComputerName())
            << (c.ini ? c.ini : "<no ini>");
        EXPECT_EQ(fromIni, c.fromIni);
        EXPECT_EQ(ip, lastAddress());
        EXPECT_EQ(registryCopy(), c.copyAfter) << (c.ini ? c.ini : "<no ini>");
    }
}

TEST_F(Workstation, EqualCopyIsNotRewritten)
{
    writeIni("[system]\nnodename=WS9\n");
    ASSERT_EQ(f_set_registry_setting(
                  QStringLiteral("system"), QStringLiteral("nodename"), QString(), QStringLiteral("WS9"), 0),
        1);
    const QString storePath = store();
    const auto before = QFileInfo(storePath).lastModified(); // every write replaces the store file
    QString node, ip;
    bool fromIni = false;
    EXPECT_EQ(f_get_pc_info(node, ip, fromIni), 1);
    // An unchanged timestamp shows the store file was not replaced, because the copy already
    // equalled the override.
    EXPECT_EQ(QFileInfo(storePath).lastModified(), before);
    EXPECT_EQ(registryCopy(), "WS9");
}

TEST_F(Workstation, ScreenSizeIntoGlobals)
{
    // Zeroed first, so values left by an earlier test cannot pass for written ones.
    g_screen_height = 0;
    g_screen_width = 0;
    // The offscreen platform must give a primary screen with a non-empty size; without one the
    // test stops here.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QSize size = QGuiApplication::primaryScreen()->size();
    ASSERT_FALSE(size.isEmpty());
    EXPECT_EQ(f_environment(), 1);
    EXPECT_EQ(g_screen_height, size.height());
    EXPECT_EQ(g_screen_width, size.width());
}

TEST_F(Workstation, ChangeDefaultDrive)
{
    const QString start = QDir::currentPath();
    const QString sub = m_dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // Starting inside sub makes the upper-cased path equal to the current directory when case is
    // ignored.
    ASSERT_TRUE(QDir::setCurrent(sub));
    EXPECT_EQ(f_change_default_drive(sub.toUpper()), 0); // equal without regard to case: no change
    EXPECT_EQ(QDir::currentPath(), sub);
    EXPECT_EQ(f_change_default_drive(std::nullopt), 0);
    // A different existing folder is changed to, and the call answers 0.
    EXPECT_EQ(f_change_default_drive(m_dir.path()), 0);
    EXPECT_EQ(QDir::currentPath(), m_dir.path());
    EXPECT_EQ(f_change_default_drive(QStringLiteral("E")), -1); // "E:\" is no folder here
    // Unlike null, an empty text is not skipped: its size is not 1, so it is passed on as an empty
    // path and the change fails.
    EXPECT_EQ(f_change_default_drive(QString()), -1);
    EXPECT_EQ(f_change_default_drive(m_dir.filePath(QStringLiteral("missing"))), -1);
    // The failed changes leave the directory where the last successful change put it.
    EXPECT_EQ(QDir::currentPath(), m_dir.path());
    QDir::setCurrent(start);
}

TEST_F(Workstation, VersionInfo)
{
    u_application app;
    EXPECT_EQ(app.uf_get_version_info(), 1);
    // The expected texts come straight from os::BuildVersionInfo.
    const os::VersionInfo build = os::BuildVersionInfo();
    EXPECT_EQ(app.is_product_name, build.productName);
    EXPECT_EQ(app.is_company_name, build.companyName);
    EXPECT_EQ(app.is_file_version, build.fileVersion);
    EXPECT_EQ(app.is_legal_copyright, build.legalCopyright);

    // A program without version information: 0 and the texts keep their values.
    os::RegisterVersionInfo(os::VersionInfo {});
    u_application none;
    none.is_file_version = QStringLiteral("kept");
    EXPECT_EQ(none.uf_get_version_info(), 0);
    EXPECT_EQ(none.is_file_version, "kept");
    EXPECT_TRUE(none.is_product_name.isEmpty());
    // Puts the build's version information back for the tests that follow.
    os::RegisterVersionInfo(build);
}

TEST_F(Workstation, SecondCallInTheSameProcessIsRunning)
{
    g_app_name = QStringLiteral("TestApp");
    // Includes the process id, so the name differs between test processes.
    QCoreApplication::setApplicationName(
        QStringLiteral("utiltest-%1").arg(QCoreApplication::applicationPid()));
    u_application app;
    // boxes.asked() lists the message boxes asked for from here on.
    rt::ScriptedMessageBoxes boxes;
    // First call: not running, no box, and one log line saying so.
    EXPECT_FALSE(app.uf_is_running(QStringLiteral("Already running.")));
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_EQ(textLog().count(QStringLiteral("This application is not already running.")), 1);

    // Second call in the same process: running, and the box shows the trimmed text with the
    // application name as title and a stop-sign icon.
    EXPECT_TRUE(app.uf_is_running(QStringLiteral("  Already running.  ")));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(boxes.asked()[0].text, "Already running.");
    EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::StopSign);
    // Empty, blank and null texts still answer TRUE but ask for no box, as the count that stays at
    // one shows.
    for (const rt::Nullable<QString>& blank : { rt::Nullable<QString>(QString()),
             rt::Nullable<QString>(QStringLiteral("   ")), rt::Nullable<QString>() })
        EXPECT_TRUE(app.uf_is_running(blank));
    EXPECT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(textLog().count(QStringLiteral("TestApp - This application handle was found. App name: ")), 5);
}
