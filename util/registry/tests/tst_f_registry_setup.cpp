// Whole runs of the registry set-up: the first start after an installation, with a stand-in for the
// registry import tool (import_tool_stub.cpp) as Carvolt.exe, then the next, ordinary start.
#include "util/registry/tests/RegistrySetupFixture.h"

#include "util/registry/f_registry_setup.h"

#include "platform/core/RuntimeError.h"

namespace {

class RegistrySetupRun : public RegistrySetupTest { };

} // namespace

TEST_F(RegistrySetupRun, NewInstallationThenOrdinaryStart)
{
    // The workstation ran 5.0; release 8.5 has been installed into the install folder.
    setReg(kAppKey, QStringLiteral("CurrentVersion"), QStringLiteral("5.0"));
    setReg(kVersionKey + QStringLiteral("\\reports"), QStringLiteral("state"), QStringLiteral("1"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(IMPORT_TOOL_STUB), inInstall(QStringLiteral("Carvolt.exe"))));
    write(inInstall(QStringLiteral("appreg.txt")),
        "; Stock\r\napplication \"Stock\" \"0.0\";\r\n\r\nkey system\r\n");
    write(inInstall(QStringLiteral("appreg2.txt")), "line of an earlier run\r\n");
    write(inInstall(QStringLiteral("stock.ini")),
        "[System]\r\nPath=/old\r\nNodeName=WS1\r\n[Fax]\r\nport=1\r\n");
    write(inInstall(QStringLiteral("instl.ini")),
        ("overwrite;;[system];;path\r\n[system]\r\npath=" + install() + "\r\nnodename=\r\ntimeout=30\r\n")
            .toUtf8());

    EXPECT_EQ(f_registry_setup(), 1);

    EXPECT_EQ(entries(),
        (QStringList { "2|Previous version: 5.0 Current version: 8.5",
            "2|New Installation - path from instl.ini: " + install(),
            "2|Carvolt executed, Run method return: 1", "2|Rebuild INI file...",
            "2|App version and settings match" }));
    EXPECT_EQ(g_app_path, install() + u'/');
    EXPECT_EQ(g_registry_root, kVersionKey);

    // The import tool got the prepared script, written afresh, as its one argument, in its folder.
    EXPECT_EQ(read(inInstall(QStringLiteral("appreg2.txt"))),
        QByteArray("; Stock\r\napplication \"Stock\" \"8.5\";\r\n\r\nkey system\r\n"));
    const QString stub = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ImportToolStub");
    EXPECT_EQ(reg(stub, QStringLiteral("arguments")), inInstall(QStringLiteral("appreg2.txt")));
    EXPECT_EQ(reg(stub, QStringLiteral("folder")), install());
    EXPECT_EQ(reg(kAppKey, QStringLiteral("CurrentVersion")), QStringLiteral("8.5"));

    EXPECT_EQ(reg(kVersionKey, QStringLiteral("ModuleName")), QStringLiteral("stock"));
    EXPECT_EQ(reg(kVersionKey, QStringLiteral("StartCommand")), install() + QStringLiteral("/stock"));
    EXPECT_EQ(
        reg(kVersionKey, QStringLiteral("StopCommand")), QStringLiteral("Fendrick.exe WM_USER_50 Stock"));

    // The INI files: merged, and the install INI file gone.
    EXPECT_EQ(read(inInstall(QStringLiteral("stock.ini"))),
        ("[system]\r\npath=" + install() + "\r\nnodename=WS1\r\ntimeout=30\r\n").toUtf8());
    EXPECT_FALSE(QFile::exists(inInstall(QStringLiteral("instl.ini"))));
    // From 5.0 the settings come from the merged file; the overwritten path is not carried.
    EXPECT_EQ(
        reg(kVersionKey + QStringLiteral("\\system"), QStringLiteral("nodename")), QStringLiteral("WS1"));
    EXPECT_EQ(reg(kVersionKey + QStringLiteral("\\system"), QStringLiteral("timeout")), QStringLiteral("30"));
    EXPECT_FALSE(reg(kVersionKey + QStringLiteral("\\system"), QStringLiteral("path")));
    EXPECT_EQ(reg(kVersionKey + QStringLiteral("\\reports"), QStringLiteral("state")), QStringLiteral("0"));

    // The next start is an ordinary one: the registry learns the path from the INI file, and the
    // import tool's files are removed.
    QFile::remove(inInstall(QStringLiteral("app.log")));
    EXPECT_EQ(f_registry_setup(), 1);
    EXPECT_EQ(entries(),
        (QStringList { "2|Previous version: 8.5 Current version: 8.5",
            "2|Not New Installation - path from registry:    (GetRegistry return: -1)",
            "2|Using ini path. Setting registry path: " + install() + "  (SetRegistry return: 1)",
            "1|Path mismatch. INI=" + install() + ". Reg=.", "2|Deleted: Carvolt.exe,appreg.txt,appreg2.txt",
            "2|App version and settings match" }));
    EXPECT_EQ(m_frame->microHelp(), QStringLiteral("Path MISMATCH"));
    EXPECT_EQ(reg(kVersionKey + QStringLiteral("\\system"), QStringLiteral("path")), install());
    for (const char* name : { "Carvolt.exe", "appreg.txt", "appreg2.txt" })
        EXPECT_FALSE(QFile::exists(inInstall(QString::fromLatin1(name)))) << name;
}

TEST_F(RegistrySetupRun, AnErrorInTheFirstPhaseLogsNothing)
{
    write(store(), "this is no registry store");
    EXPECT_THROW(f_registry_setup(), rt::RuntimeError);
    EXPECT_EQ(entries(), QStringList {});
}
