// The main dialog, the COM port dialog and the start-up rules, offscreen.
#include "diag/kiv_comd.h"
#include "diag/kiv_find.h"
#include "diag/tests/TestPorts.h"
#include "diag/tolvex.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>

#include <functional>

namespace {

void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Runs action on the next modal dialog that opens.
void onNextModal(std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(d);
        }
    });
    timer->start();
}

struct Buttons
{
    bool login, comport, find, run, manual, exit;
    bool operator==(const Buttons&) const = default;
};

void PrintTo(const Buttons& b, std::ostream* os)
{
    *os << "login " << b.login << " comport " << b.comport << " find " << b.find << " run " << b.run << " manual "
        << b.manual << " exit " << b.exit;
}

Buttons state(const TTolvexDlg& d)
{
    return {d.loginButton->isEnabled(), d.comportButton->isEnabled(), d.findButton->isEnabled(),
            d.runButton->isEnabled(), d.manualButton->isEnabled(), d.exitButton->isEnabled()};
}

const Buttons kLoggedOut{true, false, false, false, false, true};
const Buttons kLoggedIn{false, true, false, false, false, true};
const Buttons kPortValid{false, true, true, true, true, true};

class TolvexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        QDir(dir.path()).mkpath("bin");
        QDir(dir.path()).mkpath("work");
        QDir::setCurrent(dir.filePath("work"));
        program = dir.filePath("bin/tolvex");
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        SetPortMapping(nullptr);
    }
    QString marker() const { return dir.filePath("work/p.bin"); }
    void passwordProgram(const QByteArray& script) { writeFile(dir.filePath("bin/tolvexpw.exe"), script, true); }

    QTemporaryDir dir;
    QString saved;
    QString program;
};

TEST_F(TolvexTest, SettingsFileAndPortNumber)
{
    EXPECT_EQ(TTolvexDlg::SettingsPath("/opt/v1.2/tolvex.exe"), "/opt/v1.2/tolvex.INI");
    EXPECT_EQ(TTolvexDlg::SettingsPath("/opt/v1.2/tolvex"), "/opt/v1.2/tolvex.INI");

    struct Case { const char* ini; int port; } cases[] = {
        {nullptr, 1},                       // no file
        {"[Settings]\n", 1},                // no key
        {"[Settings]\nCOM=0\n", 1},
        {"[Settings]\nCOM=-3\n", 1},
        {"[Settings]\nCOM=abc\n", 1},
        {"[Settings]\nCOM=3\n", 3},
        {"[settings]\ncom=12\n", 12},       // above 9 is a port like any other
        {"[Settings]\nCOM=256\n", 1},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath("bin/tolvex.INI"));
        if (c.ini)
            writeFile(dir.filePath("bin/tolvex.INI"), c.ini);
        TTolvexDlg d(nullptr, program);
        EXPECT_EQ(d.comPort, c.port) << (c.ini ? c.ini : "no file");
    }
    // The value is never written back.
    QFile f(dir.filePath("bin/tolvex.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Settings]\nCOM=256\n"));
}

TEST_F(TolvexTest, StartsLoggedOutWithTheVersionText)
{
    writeFile(marker(), "left from an earlier run");
    TTolvexDlg d(nullptr, program);
    EXPECT_FALSE(QFile::exists(marker()));   // every start needs a fresh login
    EXPECT_EQ(state(d), kLoggedOut);
    EXPECT_TRUE(d.versionText->text().contains("\n\nBuilt on ")) << d.versionText->text().toStdString();
    EXPECT_EQ(d.windowTitle(), "Tolvex");
}

TEST_F(TolvexTest, LoginOutcomes)
{
    struct Case { const char* name; QByteArray script; bool stalePreset; Buttons after; } cases[] = {
        {"marker written", "#!/bin/sh\necho ok > p.bin\n", false, kLoggedIn},
        {"no marker", "#!/bin/sh\nexit 0\n", false, kLoggedOut},
        {"stale marker, program writes none", "#!/bin/sh\nexit 0\n", true, kLoggedOut},
        {"no program, stale marker", QByteArray(), true, kLoggedOut},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath("bin/tolvexpw.exe"));
        if (!c.script.isEmpty())
            passwordProgram(c.script);
        TTolvexDlg d(nullptr, program);
        if (c.stalePreset) {
            writeFile(marker(), "x");
            QFile f(marker());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        }
        d.CmLogin();
        EXPECT_EQ(state(d), c.after) << c.name;
        EXPECT_FALSE(QFile::exists(marker())) << c.name;   // read once, then gone
    }
}

TEST_F(TolvexTest, PasswordProgramIsFoundOnThePath)
{
    QDir(dir.path()).mkpath("path");
    writeFile(dir.filePath("path/tolvexpw.exe"), "#!/bin/sh\necho ok > p.bin\n", true);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.filePath("path").toLocal8Bit() + ":" + oldPath);
    TTolvexDlg d(nullptr, program);
    EXPECT_EQ(d.PasswordProgram(), dir.filePath("path/tolvexpw.exe"));
    d.CmLogin();
    qputenv("PATH", oldPath);
    EXPECT_EQ(state(d), kLoggedIn);
}

// Port tests after login: a port that opens enables the functions, one that does not disables them
// again (with the port's own box); Cancel in the COM dialog still re-tests.
TEST_F(TolvexTest, PortTestsDriveTheButtonsAndFindNodes)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({"--nodes", "16000101,2a000606", "--baud", "0"}));
    TestPorts::Install({{1, sim.path}, {2, dir.filePath("no-such-tty")}});
    passwordProgram("#!/bin/sh\necho ok > p.bin\n");
    TTolvexDlg d(nullptr, program);
    d.CmLogin();
    ASSERT_EQ(state(d), kLoggedIn);

    onNextModal([](QDialog* dlg) { dlg->accept(); });   // OK on Com 1
    d.CmComPort();
    EXPECT_EQ(state(d), kPortValid);
    EXPECT_EQ(d.IscomPortValid, 1);

    rt::ScriptedMessageBoxes boxes;
    onNextModal([](QDialog* dlg) {
        static_cast<tolvexComPort*>(dlg)->Button(2)->setChecked(true);
        dlg->accept();
    });
    d.CmComPort();
    EXPECT_EQ(d.comPort, 2);
    EXPECT_EQ(state(d), kLoggedIn);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Invalid Comm Handle");

    onNextModal([](QDialog* dlg) {
        static_cast<tolvexComPort*>(dlg)->Button(1)->setChecked(true);
        dlg->reject();
    });
    d.CmComPort();   // Cancel: port 2 stays and is tested again
    EXPECT_EQ(d.comPort, 2);
    EXPECT_EQ(boxes.asked().size(), 2);

    d.comPort = 1;
    ASSERT_EQ(d.CheckComPort(1), 1);
    // Find Nodes: the search runs, the technician picks the second node for a test run.
    QString chosen;
    QObject::connect(&d, &TTolvexDlg::foundAddressTest, [&](const QString& a) { chosen = a; });
    onNextModal([](QDialog* dlg) {
        auto* find = static_cast<tolvexFindDlg*>(dlg);
        auto* poll = new QTimer(find);
        QObject::connect(poll, &QTimer::timeout, [find] {
            if (find->rangeCtrl->text() == "Done.") {
                find->nodesBox->setCurrentRow(1);
                find->runButton->click();
            }
        });
        poll->start(5);
    });
    d.CmFindNodes();
    EXPECT_EQ(chosen, "2a000606");

    // Closing the search without a choice opens no test run.
    chosen.clear();
    onNextModal([](QDialog* dlg) {
        auto* find = static_cast<tolvexFindDlg*>(dlg);
        auto* poll = new QTimer(find);
        QObject::connect(poll, &QTimer::timeout, [find] {
            if (find->rangeCtrl->text() == "Done.")
                find->abortButton->click();
        });
        poll->start(5);
    });
    d.CmFindNodes();
    EXPECT_TRUE(chosen.isEmpty());
}

TEST(TolvexComPort, ShowsTheCurrentPortAndWritesOnlyOnOk)
{
    struct Case { int start; int shown; } cases[] = {{0, 1}, {1, 1}, {3, 3}, {8, 8}, {9, 1}, {12, 1}};
    for (const auto& c : cases) {
        int port = c.start;
        tolvexComPort dlg(nullptr, &port);
        EXPECT_EQ(dlg.windowTitle(), "Select Com Port");
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(dlg.Button(i)->isChecked(), i == c.shown) << c.start << " button " << i;
        dlg.reject();
        EXPECT_EQ(port, c.start);
        dlg.accept();
        EXPECT_EQ(port, c.shown);
    }
    int port = 4;
    tolvexComPort dlg(nullptr, &port);
    dlg.Button(7)->click();
    EXPECT_FALSE(dlg.Button(4)->isChecked());   // one group: exactly one is on
    dlg.accept();
    EXPECT_EQ(port, 7);
}

// The cabinet program blocks the start; then the first copy may start and a second may not.
TEST(TolvexStart, CabinetProgramAndSingleInstance)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath("DtApplicationRx");
    ASSERT_TRUE(QFile::link("/bin/sleep", fake));
    QProcess cabinet;
    cabinet.start(fake, {"30"});
    ASSERT_TRUE(cabinet.waitForStarted());
    QThread::msleep(100);
    {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(TolvexMayStart());
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].title, "Quorvanta Systems Tolvex");
        EXPECT_EQ(boxes.asked()[0].text, "Tolvex cannot run while the Zazeruv Idezudor is running.");
    }
    cabinet.kill();
    cabinet.waitForFinished();
    rt::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(TolvexMayStart());
    EXPECT_FALSE(TolvexMayStart());
    EXPECT_TRUE(boxes.asked().isEmpty());
}

} // namespace
