// The main dialog, the COM port dialog and the start-up rules, offscreen.
#include "diag/kiv_comd.h"
#include "diag/kiv_find.h"
#include "diag/kiv_testd.h"
#include "diag/kivmansnd.h"
#include "diag/kivscript.h"
#include "diag/monitor.h"
#include "diag/parse.h"
#include "diag/tests/LogFile.h"
#include "diag/tests/ScriptHost.h"
#include "diag/tests/TestPorts.h"
#include "diag/tolvex.h"
#include "platform/kivwin/KivManager.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <list>
#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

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

// Actions for the next modal dialogs to open, of any kind or of one kind. A hook sees the dialog's
// show event, so a dialog that opens and closes again quickly is never missed however late the
// process gets the processor, and its action runs from the dialog's own event loop (posted at show,
// so ahead of anything the dialog posts to itself while it sets up). Every hook belongs to one
// ModalHooks: destroying it disarms the hooks that have not fired and drops actions not yet run, so
// no hook outlives the test that armed it.
class ModalHooks : public QObject {
public:
    ModalHooks() { qApp->installEventFilter(this); }
    ~ModalHooks() override { qApp->removeEventFilter(this); }

    template <class T> void onNextModalOf(std::function<void(T*)> action)
    {
        m_hooks.push_back({ [](QDialog* d) { return qobject_cast<T*>(d) != nullptr; },
            [action](QDialog* d) { action(static_cast<T*>(d)); } });
    }
    void onNextModal(std::function<void(QDialog*)> action) { onNextModalOf<QDialog>(std::move(action)); }
    int pending() const { return int(m_hooks.size()) + m_posted; }
    void disarm() { m_hooks.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isModal())
            return false;
        for (auto it = m_hooks.begin(); it != m_hooks.end(); ++it) {
            if (!it->matches(dialog))
                continue;
            auto action = std::move(it->action);
            m_hooks.erase(it);
            ++m_posted;
            QMetaObject::invokeMethod(
                this,
                [this, target = QPointer<QDialog>(dialog), action] {
                    --m_posted;
                    if (target && target->isVisible())
                        action(target);
                    else
                        ADD_FAILURE() << "a dialog closed before the test could act on it";
                },
                Qt::QueuedConnection);
            break;
        }
        return false;
    }

private:
    struct Hook {
        std::function<bool(QDialog*)> matches;
        std::function<void(QDialog*)> action;
    };
    std::list<Hook> m_hooks;
    int m_posted = 0;
};

// Polls ready every few milliseconds while dialog runs, then runs then once. The bound is generous so
// that only a dialog that never gets there fails; it is then closed so that its exec returns.
void whenReady(QDialog* dialog, std::function<bool()> ready, std::function<void()> then, int boundMs = 60000)
{
    auto* poll = new QTimer(dialog);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, clock, ready, then, boundMs] {
        if (ready()) {
            poll->stop();
            then();
        } else if (clock->elapsed() > boundMs) {
            if (poll->interval() != 100) {
                ADD_FAILURE() << "the dialog did not get ready within " << boundMs << " ms";
                poll->setInterval(100);
            }
            dialog->reject();
        }
    });
    poll->start(5);
}

struct Buttons {
    bool login, comport, find, run, manual, exit;
    bool operator==(const Buttons&) const = default;
};

void PrintTo(const Buttons& b, std::ostream* os)
{
    *os << "login " << b.login << " comport " << b.comport << " find " << b.find << " run " << b.run
        << " manual " << b.manual << " exit " << b.exit;
}

Buttons state(const TTolvexDlg& d)
{
    return { d.loginButton->isEnabled(), d.comportButton->isEnabled(), d.findButton->isEnabled(),
        d.runButton->isEnabled(), d.manualButton->isEnabled(), d.exitButton->isEnabled() };
}

const Buttons kLoggedOut { true, false, false, false, false, true };
const Buttons kLoggedIn { false, true, false, false, false, true };
const Buttons kPortValid { false, true, true, true, true, true };

class TolvexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        QDir(dir.path()).mkpath("bin");
        QDir(dir.path()).mkpath("work");
        QDir::setCurrent(dir.filePath("work"));
        program = dir.filePath("bin/tolvex");
        // As the program does at start: the bus layer opens COMn through the same mapping as the dialogs,
        // so a test's simulated cabinet is what every part of it talks to, never a port of this machine.
        InstallBusPortMapping();
    }
    void TearDown() override
    {
        if (!HasFailure()) {
            EXPECT_EQ(hooks.pending(), 0) << "a dialog the test expected never opened";
        }
        hooks.disarm();
        QDir::setCurrent(saved);
        SetPortMapping(nullptr);
    }
    QString marker() const { return dir.filePath("work/p.bin"); }
    // Logs the main dialog in and tests its port (COM1, mapped to the simulated cabinet by the test).
    void logInWithPort(TTolvexDlg& d)
    {
        passwordProgram("#!/bin/sh\necho ok > p.bin\n");
        d.CmLogin();
        hooks.onNextModal([](QDialog* dlg) { dlg->accept(); });
        d.CmComPort();
        ASSERT_EQ(d.IscomPortValid, 1);
    }
    void passwordProgram(const QByteArray& script)
    {
        writeFile(dir.filePath("bin/tolvexpw.exe"), script, true);
    }

    QTemporaryDir dir;
    QString saved;
    QString program;
    ModalHooks hooks;
};

TEST_F(TolvexTest, SettingsFileAndPortNumber)
{
    EXPECT_EQ(TTolvexDlg::SettingsPath("/opt/v1.2/tolvex.exe"), "/opt/v1.2/tolvex.INI");
    EXPECT_EQ(TTolvexDlg::SettingsPath("/opt/v1.2/tolvex"), "/opt/v1.2/tolvex.INI");

    struct Case {
        const char* ini;
        int port;
    } cases[] = {
        { nullptr, 1 }, // no file
        { "[Settings]\n", 1 }, // no key
        { "[Settings]\nCOM=0\n", 1 },
        { "[Settings]\nCOM=-3\n", 1 },
        { "[Settings]\nCOM=abc\n", 1 },
        { "[Settings]\nCOM=3\n", 3 },
        { "[settings]\ncom=12\n", 12 }, // above 9 is a port like any other
        { "[Settings]\nCOM=256\n", 1 },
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
    EXPECT_FALSE(QFile::exists(marker())); // every start needs a fresh login
    EXPECT_EQ(state(d), kLoggedOut);
    // The product name of the program's own version data comes first, not the suite's or the company's.
    EXPECT_TRUE(d.versionText->text().startsWith("Tolvex 8.4\n\n\nBuilt on "))
        << d.versionText->text().toStdString();
    EXPECT_EQ(d.windowTitle(), "Tolvex");
}

// A marker planted before the password program starts logs nobody in, whatever its time stamp; the
// program starts with no marker there.
TEST_F(TolvexTest, LoginOutcomes)
{
    constexpr qint64 kNone = 0, kDay = 86400;
    struct Case {
        const char* name;
        QByteArray script;
        qint64 plantedStamp; // a marker planted before the login, stamped this far from now
        Buttons after;
    } cases[] = {
        { "marker written", "#!/bin/sh\necho ok > p.bin\n", kNone, kLoggedIn },
        { "no marker", "#!/bin/sh\nexit 0\n", kNone, kLoggedOut },
        { "planted, stamped in the past, program fails", "#!/bin/sh\nexit 1\n", -kDay, kLoggedOut },
        { "planted, stamped in the future, program fails", "#!/bin/sh\nexit 1\n", kDay, kLoggedOut },
        { "planted marker gone at the start", "#!/bin/sh\n[ -e p.bin ] && exit 1\necho ok > p.bin\n", kDay,
            kLoggedIn },
        { "no program, planted marker", QByteArray(), kDay, kLoggedOut },
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath("bin/tolvexpw.exe"));
        if (!c.script.isEmpty())
            passwordProgram(c.script);
        TTolvexDlg d(nullptr, program);
        if (c.plantedStamp != kNone) {
            writeFile(marker(), "x");
            QFile f(marker());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(
                QDateTime::currentDateTime().addSecs(c.plantedStamp), QFileDevice::FileModificationTime));
        }
        d.CmLogin();
        EXPECT_EQ(state(d), c.after) << c.name;
        EXPECT_FALSE(QFile::exists(marker())) << c.name; // read once, then gone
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
    ASSERT_TRUE(sim.Start({ "--nodes", "16000101,2a000606", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path }, { 2, dir.filePath("no-such-tty") } });
    passwordProgram("#!/bin/sh\necho ok > p.bin\n");
    TTolvexDlg d(nullptr, program);
    d.CmLogin();
    ASSERT_EQ(state(d), kLoggedIn);

    hooks.onNextModal([](QDialog* dlg) { dlg->accept(); }); // OK on Com 1
    d.CmComPort();
    EXPECT_EQ(state(d), kPortValid);
    EXPECT_EQ(d.IscomPortValid, 1);

    rt::ScriptedMessageBoxes boxes;
    hooks.onNextModal([](QDialog* dlg) {
        static_cast<tolvexComPort*>(dlg)->Button(2)->setChecked(true);
        dlg->accept();
    });
    d.CmComPort();
    EXPECT_EQ(d.comPort, 2);
    EXPECT_EQ(state(d), kLoggedIn);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Invalid Comm Handle");

    hooks.onNextModal([](QDialog* dlg) {
        static_cast<tolvexComPort*>(dlg)->Button(1)->setChecked(true);
        dlg->reject();
    });
    d.CmComPort(); // Cancel: port 2 stays and is tested again
    EXPECT_EQ(d.comPort, 2);
    EXPECT_EQ(boxes.asked().size(), 2);

    d.comPort = 1;
    ASSERT_EQ(d.CheckComPort(1), 1);
    // Find Nodes: the search runs, the technician picks the second node for a test run, which opens the
    // runner with the built-in test of the node's kind; the technician aborts it.
    QString chosen, runnerTitle, runnerInput;
    bool runnerReady = false;
    QObject::connect(&d, &TTolvexDlg::foundAddressTest, [&](const QString& a) { chosen = a; });
    hooks.onNextModalOf<tolvexFindDlg>([&](tolvexFindDlg* find) {
        whenReady(
            find, [find] { return find->rangeCtrl->text() == "Done."; },
            [&, find] {
                hooks.onNextModalOf<tolvexScriptRunDlg>([&](tolvexScriptRunDlg* runner) {
                    runnerTitle = runner->nameCtrl->text();
                    runnerInput = runner->inputCtrl->text();
                    runnerReady = runner->parser && runner->parser->IsReady() && !runner->ended;
                    // Aborted in the pause of three seconds after its first lines, once they are done.
                    whenReady(
                        runner,
                        [runner] { return runner->state == 1 && runner->parser->CommandsOnTheBus() == 0; },
                        [runner] { runner->HandleAbortButton(); });
                });
                find->nodesBox->setCurrentRow(1);
                find->runButton->click();
            });
    });
    d.CmFindNodes();
    EXPECT_EQ(chosen, "2a000606");
    EXPECT_EQ(runnerTitle, "Found Address Test");
    EXPECT_EQ(runnerInput, "Input File: built-in test of node 2a000606");
    EXPECT_TRUE(runnerReady); // the runner reached the simulated cabinet, not a port of this machine
    // The test run's result, with what the search found, stays over the main window.
    ASSERT_EQ(boxes.asked().size(), 3);
    EXPECT_EQ(boxes.asked()[2].text,
        "Found Address Test of node 2a000606: aborted.\n\nCommands carried out: 1. Failed: 0.\n\n"
        "Nodes found by the search: 16000101 2a000606.");

    // Closing the search without a choice opens no test run.
    chosen.clear();
    hooks.onNextModalOf<tolvexFindDlg>([](tolvexFindDlg* find) {
        whenReady(
            find, [find] { return find->rangeCtrl->text() == "Done."; },
            [find] { find->abortButton->click(); });
    });
    d.CmFindNodes();
    EXPECT_TRUE(chosen.isEmpty());
}

// The technician logs in with the mouse and goes on with Enter: each Enter takes the next step (Com
// Port Options, then Find Nodes) and none of them ends the program, as Exit would.
TEST_F(TolvexTest, EnterTakesTheNextStepAndNeverExits)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000101", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    passwordProgram("#!/bin/sh\necho ok > p.bin\n");
    TTolvexFrame frame(new TTolvexDlg(nullptr, program));
    TTolvexDlg& d = *frame.Client();
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto enter = [&frame] {
        frame.activateWindow(); // back from the last dialog, as the window manager does
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
    };

    QTest::mouseClick(d.loginButton, Qt::LeftButton);
    ASSERT_EQ(state(d), kLoggedIn);
    bool portDialog = false;
    hooks.onNextModalOf<tolvexComPort>([&](tolvexComPort* dlg) {
        portDialog = true;
        QTest::keyClick(dlg, Qt::Key_Return); // OK on Com 1
    });
    enter();
    EXPECT_TRUE(portDialog);
    ASSERT_EQ(state(d), kPortValid);
    EXPECT_TRUE(frame.isVisible());

    bool search = false;
    hooks.onNextModalOf<tolvexFindDlg>([&](tolvexFindDlg* find) {
        search = true;
        whenReady(
            find, [find] { return !find->Working() && find->rangeCtrl->text() == "Done."; },
            [find] { find->abortButton->click(); });
    });
    enter();
    EXPECT_TRUE(search);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(d.exitButton->isDefault());
    EXPECT_FALSE(d.exitButton->autoDefault());
}

TEST(TolvexComPort, ShowsTheCurrentPortAndWritesOnlyOnOk)
{
    struct Case {
        int start;
        int shown;
    } cases[] = { { 0, 1 }, { 1, 1 }, { 3, 3 }, { 8, 8 }, { 9, 1 }, { 12, 1 } };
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
    EXPECT_FALSE(dlg.Button(4)->isChecked()); // one group: exactly one is on
    dlg.accept();
    EXPECT_EQ(port, 7);
}

// The captions of the fixed-size dialogs are not cut short: each dialog is as wide as its caption in
// the bold title font, with the window icon and three title bar buttons beside it.
TEST(TolvexCaptions, FitTheirTitleBars)
{
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    auto needs = [&title](const QWidget& w, const QString& caption) {
        return QFontMetrics(title).horizontalAdvance(caption)
            + 4 * w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    };
    int port = 1;
    tolvexComPort com(nullptr, &port);
    EXPECT_GE(com.width(), needs(com, "Select Com Port"));
    TestPorts::Install({ { 1, "/nonexistent/tty" } });
    rt::ScriptedMessageBoxes boxes; // the port does not open
    char address[20];
    tolvexFindDlg find(nullptr, 1, address, int(sizeof address));
    for (const char* caption :
        { "Finding Nodes...", "Node Search Done", "Node Search Aborted", "Node Search Stopped" })
        EXPECT_GE(find.width(), needs(find, caption)) << caption;
    SetPortMapping(nullptr);
}

// The cabinet program blocks the start; then the first copy may start and a second may not.
TEST(TolvexStart, CabinetProgramAndSingleInstance)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath("DtApplicationRx");
    ASSERT_TRUE(QFile::link("/bin/sleep", fake));
    QProcess cabinet;
    cabinet.start(fake, { "30" });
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

namespace {

// A script started by the file name typed in Run Script, with no script of the list chosen: its result
// names the file.
TEST_F(TolvexTest, AScriptStartedByItsFileNameIsNamedInItsResult)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000101", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    writeFile(dir.filePath("work/by-name.txt"), "pulse 16000101 1\n");
    writeFile(dir.filePath("bin/tolvex.INI"), "[Scripts]\nScript1=Listed,listed.txt\n");
    TTolvexDlg d(nullptr, program);
    ASSERT_NO_FATAL_FAILURE(logInWithPort(d));

    LogFile log;
    rt::ScriptedMessageBoxes boxes;
    hooks.onNextModalOf<tolvexTestDlg>([](tolvexTestDlg* select) {
        select->activateWindow();
        select->testEdit->setFocus();
        if (!QTest::qWaitForWindowActive(select) || QApplication::focusWidget() != select->testEdit) {
            ADD_FAILURE() << "the file name field did not get the focus";
            select->reject();
            return;
        }
        QTest::keyClicks(QApplication::focusWidget(), "by-name.txt");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // OK
    });
    d.CmRunScript();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text, "by-name.txt: finished.\n\nCommands carried out: 1. Failed: 0.");
    EXPECT_EQ(log.entries("by-name.txt: finished.").size(), 1);
}

// Run Script and Manually Send Data against the simulated cabinet on its pseudo-terminal.
TEST_F(TolvexTest, RunScriptAndManualSendReachTheCabinet)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000101", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    writeFile(
        dir.filePath("work/write.txt"), "registerset 16000101 3 1 0x1234\nregisterwait 16000101 3 1 0\n");
    writeFile(
        dir.filePath("bin/tolvex.INI"), "[Scripts]\nScript1=Other,other.txt\nScript2=Write test,write.txt\n");
    TTolvexDlg d(nullptr, program);
    ASSERT_NO_FATAL_FAILURE(logInWithPort(d));

    rt::ScriptedMessageBoxes boxes;
    QString runnerName;
    hooks.onNextModalOf<tolvexTestDlg>([this, &runnerName](tolvexTestDlg* select) {
        select->listBox->setCurrentRow(1);
        hooks.onNextModalOf<tolvexScriptRunDlg>(
            [&runnerName](tolvexScriptRunDlg* runner) { runnerName = runner->nameCtrl->text(); });
        select->accept();
    });
    d.CmRunScript(); // returns when the run has ended
    EXPECT_EQ(runnerName, "Write test");
    ASSERT_EQ(boxes.asked().size(), 3);
    EXPECT_TRUE(boxes.asked()[1].text.contains("Value\t0x1234\n")) << boxes.asked()[1].text.toStdString();
    // The run's result, once the runner has closed.
    EXPECT_EQ(boxes.asked()[2].text, "Write test: finished.\n\nCommands carried out: 2. Failed: 0.");
    EXPECT_EQ(boxes.asked()[2].icon, rt::Icon::Information);

    hooks.onNextModalOf<tolvexManualSendDlg>([&boxes](tolvexManualSendDlg* entry) {
        entry->comboBox->setEditText("registerset 16000101 3 1 0x77");
        entry->accept();
        entry->comboBox->setEditText("register 16000101 3 1 0");
        entry->accept();
        QElapsedTimer t;
        t.start();
        while (boxes.asked().size() < 5 && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(entry->comboBox->count(), 2);
        entry->reject();
    });
    d.CmManualSend();
    ASSERT_EQ(boxes.asked().size(), 5);
    EXPECT_TRUE(boxes.asked()[4].text.contains("Value\t0x77\n")) << boxes.asked()[4].text.toStdString();
}

// The cabinet dies in the middle of a script. The command that gets no answer names its node and line
// and asks whether to stop; while it asks, the script goes no further; the technician stops it, and the
// result (what passed, what failed, how it ended) comes up over the main window after the runner closed.
TEST_F(TolvexTest, ScriptOnALineThatDies)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000101" })); // at 4800 baud: each command takes its time
    TestPorts::Install({ { 1, sim.path } });
    writeFile(dir.filePath("work/pulse.txt"),
        "open 16000101\npulsewait 16000101 1\npulsewait 16000101 2\npulsewait 16000101 3\n"
        "pulsewait 16000101 4\nclose 16000101\n");
    writeFile(dir.filePath("bin/tolvex.INI"), "[Scripts]\nScript1=Pulse test,pulse.txt\n");
    TTolvexDlg d(nullptr, program);
    ASSERT_NO_FATAL_FAILURE(logInWithPort(d));

    LogFile log;
    rt::ScriptedMessageBoxes boxes({ 1 }); // Yes: stop the script
    QPointer<tolvexScriptRunDlg> runner;
    QStringList linesAtQuestion;
    bool runnerUpAtResult = true;
    boxes.whileUp([&](const rt::MessageBoxRequest& box) {
        if (box.buttons == rt::Buttons::YesNo && runner) {
            QApplication::processEvents(); // time for the script to go on, if it would
            for (int i = 0; i < runner->sendBox->count(); ++i)
                linesAtQuestion << runner->sendBox->item(i)->text();
        } else if (box.text.startsWith("Pulse test: ")) {
            runnerUpAtResult = runner && runner->isVisible();
        }
    });
    hooks.onNextModalOf<tolvexTestDlg>([this, &runner, &sim](tolvexTestDlg* select) {
        select->listBox->setCurrentRow(0);
        hooks.onNextModalOf<tolvexScriptRunDlg>([&runner, &sim](tolvexScriptRunDlg* r) {
            runner = r;
            whenReady(
                r, [r] { return r->sendBox->count() >= 3; }, [&sim] { EXPECT_TRUE(sim.Kill()); });
        });
        select->accept();
    });
    d.CmRunScript();

    ASSERT_EQ(boxes.asked().size(), 2) << boxes.asked().last().text.toStdString();
    const rt::MessageBoxRequest& question = boxes.asked()[0];
    EXPECT_EQ(question.buttons, rt::Buttons::YesNo);
    EXPECT_TRUE(question.text.contains("\n\nCommand \"pulsewait 16000101 ")) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains("\" to node 16000101: ")) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith("\n\nThe node or the line may be dead. Stop the script?"));
    ASSERT_FALSE(linesAtQuestion.isEmpty());
    EXPECT_TRUE(linesAtQuestion.last().startsWith("pulsewait 16000101 "))
        << linesAtQuestion.join('|').toStdString();

    const rt::MessageBoxRequest& result = boxes.asked()[1];
    EXPECT_FALSE(runnerUpAtResult);
    EXPECT_EQ(result.icon, rt::Icon::Exclamation);
    EXPECT_TRUE(result.text.startsWith(
        "Pulse test: stopped after a command got no answer.\n\nCommands carried out: "))
        << result.text.toStdString();
    EXPECT_TRUE(result.text.contains(" Failed: 1.\nCommand \"pulsewait 16000101 "))
        << result.text.toStdString();
    EXPECT_FALSE(log.entries("Pulse test: stopped after a command got no answer.").isEmpty());
}

TEST_F(TolvexTest, ScriptSelectionReadsTheSettings)
{
    struct Case {
        QByteArray ini;
        QStringList names;
    } cases[] = {
        { "", {} },
        { "[Scripts]\nScript2=a,b.txt\n", {} },
        { "[Scripts]\nScript1=First,one.txt\nScript2=Second,two.txt\nScript4=Fourth,four.txt\n",
            { "First", "Second" } },
        { "[Scripts]\nScript1=,,Lead,,x.txt\nScript2=ab,cd\nScript3=Third,three.txt\n", { "Lead" } },
        { "[Scripts]\nScript1=NoFile\nScript2=Long," + QByteArray(150, 'f') + "\nScript3=Ok,ok.txt\n",
            { "NoFile", "Ok" } },
    };
    for (const auto& c : cases) {
        writeFile(dir.filePath("bin/tolvex.INI"), c.ini);
        QString name = "x", file = "y";
        int cont = 7;
        tolvexTestDlg dlg(nullptr, dir.filePath("bin/tolvex.INI"), &name, &file, &cont);
        QStringList names;
        for (const auto& t : dlg.tests)
            names << t.name;
        EXPECT_EQ(names, c.names) << c.ini.constData();
        dlg.reject();
        EXPECT_EQ(name, "x"); // Cancel leaves the buffers
    }
    QByteArray many = "[Scripts]\n";
    for (int i = 1; i <= 120; ++i)
        many += "Script" + QByteArray::number(i) + "=Name" + QByteArray::number(i) + ",f.txt\n";
    writeFile(dir.filePath("bin/tolvex.INI"), many);
    QString name, file;
    int cont = 0;
    tolvexTestDlg dlg(nullptr, dir.filePath("bin/tolvex.INI"), &name, &file, &cont);
    EXPECT_EQ(dlg.numTests, 100);
    dlg.listBox->setCurrentRow(2);
    EXPECT_EQ(dlg.testEdit->text(), "f.txt");
    dlg.testEdit->setText("typed.txt");
    dlg.contCheck->setChecked(true);
    dlg.accept();
    EXPECT_EQ(name, "Name3");
    EXPECT_EQ(file, "typed.txt");
    EXPECT_EQ(cont, 1);

    tolvexTestDlg none(nullptr, dir.filePath("bin/tolvex.INI"), &name, &file, &cont);
    none.testEdit->setText("only.txt");
    none.accept(); // nothing selected: no name
    EXPECT_EQ(name, "");
    EXPECT_EQ(file, "only.txt");
    EXPECT_EQ(cont, 0);
}

// Browse picks a script file the list does not name; it fills the file name field as a typed name would
// (relative to the current folder below it, else in full), and OK hands it to the runner.
TEST_F(TolvexTest, BrowseChoosesAScriptThatIsNotListed)
{
    writeFile(dir.filePath("bin/tolvex.INI"), "[Scripts]\nScript1=Listed,listed.txt\n");
    QDir(dir.path()).mkpath("work/more");
    writeFile(dir.filePath("work/more/extra.txt"), "beep\n");
    writeFile(dir.filePath("elsewhere.txt"), "beep\n");
    struct Case {
        QString chosen;
        QString field;
    } cases[] = {
        { dir.filePath("work/more/extra.txt"), "more/extra.txt" },
        { dir.filePath("elsewhere.txt"), dir.filePath("elsewhere.txt") },
    };
    for (const auto& c : cases) {
        QString name, file;
        int cont = 0;
        tolvexTestDlg select(nullptr, dir.filePath("bin/tolvex.INI"), &name, &file, &cont);
        select.show();
        select.listBox->setCurrentRow(0);
        QString caption;
        hooks.onNextModalOf<QFileDialog>([&](QFileDialog* files) {
            caption = files->windowTitle();
            files->selectFile(c.chosen);
            static_cast<QDialog*>(files)->accept(); // Open
        });
        QTest::mouseClick(select.browseButton, Qt::LeftButton);
        EXPECT_EQ(caption, "Choose A Script");
        EXPECT_EQ(select.testEdit->text(), c.field);
        QTest::keyClick(select.testEdit, Qt::Key_Return); // OK
        EXPECT_EQ(select.result(), QDialog::Accepted);
        EXPECT_EQ(file, c.field);
        EXPECT_EQ(name, "Listed");
    }
}

// Command Entry on COM1 against the simulated cabinet started with the arguments given, on a bus clock
// the test can run ahead (offset) to reach retries and time-outs without waiting for them.
struct EntryOnCabinet {
    explicit EntryOnCabinet(const QStringList& arguments)
    {
        kivwin::KivManager::SetClock([this] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + offset;
        });
        if (!sim.Start(arguments))
            return;
        TestPorts::Install({ { 1, sim.path } });
        entry = std::make_unique<tolvexManualSendDlg>(nullptr, 1, &logger);
        entry->show();
        ready = QTest::qWaitForWindowActive(entry.get()) && entry->parser && entry->parser->IsReady();
    }
    ~EntryOnCabinet()
    {
        entry.reset();
        SetPortMapping(nullptr);
        kivwin::KivManager::SetClock({});
    }
    // A command typed into the focused widget and sent with Return.
    void type(const QString& command) const
    {
        QTest::keyClicks(QApplication::focusWidget(), command);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    std::int64_t offset = 0;
    CabsimProcess sim;
    rt::ScriptedMessageBoxes boxes;
    buslog::DLogger logger { 10, "tolvex" };
    std::unique_ptr<tolvexManualSendDlg> entry;
    bool ready = false;
};

// The cabinet falls silent, or dies, while a register monitor opened from Command Entry walks the node's
// registers: the values shown so far are marked old; when the line speaks again they are current again.
TEST_F(TolvexTest, MonitorOfANodeThatStopsAnswering)
{
    for (const bool kill : { false, true }) {
        EntryOnCabinet on({ "--nodes", "3a000505", "--baud", "0" });
        ASSERT_TRUE(on.ready);
        int values = 0;
        auto cut = [&] {
            if (++values == 3) {
                EXPECT_TRUE(kill ? on.sim.Kill() : on.sim.Silence());
            }
        };
        struct Probe : QObject {
            std::function<void()> seen;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == RegisterMessageEvent::kComplete)
                    seen();
                return false;
            }
        } filter;
        filter.seen = cut;
        qApp->installEventFilter(&filter);
        on.type("monitor 3a000505");
        QPointer<MonitorDialog> m = FindMonitor(0x3a000505);
        ASSERT_TRUE(m);
        ASSERT_TRUE(settle([&] { return values >= 3; }));
        qApp->removeEventFilter(&filter);
        const QString known = m->numStaticGeneralEdit->text();
        EXPECT_NE(known, "??");
        on.offset += MonitorDialog::kReadTimeoutMs + 1;
        ASSERT_TRUE(settle([&] { return !m->answering; })) << (kill ? "killed" : "silent");
        EXPECT_TRUE(m->answerText->text().endsWith(": the values shown are old."));
        EXPECT_EQ(m->numStaticGeneralEdit->text(), known);
        EXPECT_EQ(m->numStaticGeneralEdit->palette().color(QPalette::Text), MonitorDialog::kOldValueColor);
        if (!kill) {
            ASSERT_TRUE(on.sim.Speak());
            ASSERT_TRUE(settle([&] { return m->answering && m->monitorState == Done; }));
            EXPECT_TRUE(m->answerText->text().startsWith("Last answer at "));
        }
        EXPECT_TRUE(m->close()); // its close box
        EXPECT_EQ(FindMonitor(0x3a000505), nullptr);
        settle([] { return false; }, 50);
        EXPECT_TRUE(on.boxes.asked().isEmpty()) << on.boxes.asked().last().text.toStdString();
    }
}

// Command Entry on a line that garbles every answer: the command's time-out says that answers came but
// could not be read, not that the node never answered.
TEST_F(TolvexTest, ATimeOutAfterUnreadableAnswersSaysSo)
{
    EntryOnCabinet on({ "--nodes", "16000101", "--corrupt", "100", "--baud", "0" });
    ASSERT_TRUE(on.ready);
    on.type("pulse 16000101 1");
    ASSERT_TRUE(settle([&] { return on.entry->parser->kivManager->UnreadableBytes() > 0; }));
    on.offset += 10001; // the time-out
    ASSERT_TRUE(settle([&] { return !on.boxes.asked().isEmpty(); }));
    // One garbled answer per try; a slow machine may get to a second try before the time-out.
    const QString heading = "Output Command Timed out\n\n";
    const QString box = on.boxes.asked()[0].text;
    ASSERT_TRUE(box.startsWith(heading)) << box.toStdString();
    const QString outcome = box.mid(heading.size());
    EXPECT_TRUE(
        QRegularExpression("^Command \"pulse 16000101 1\" to node 16000101: no readable answer within "
                           "10 seconds; (1 answer|[2-9] answers) came but could not be read: noise "
                           "on the line or a wrong speed\\?$")
            .match(outcome)
            .hasMatch())
        << outcome.toStdString();
    EXPECT_EQ(on.entry->busText->text(), outcome);
}

// A register monitor keeps reading its node's registers after its first walk, so that when the cabinet
// falls silent (SIGUSR1), with nothing else sent to the node, the values are marked old; once it speaks
// again they are current again.
TEST_F(TolvexTest, MonitorNoticesASilentNodeOnItsOwn)
{
    const ScopedMonitorRefresh refresh(20);
    EntryOnCabinet on({ "--nodes", "3a000505", "--baud", "0" });
    ASSERT_TRUE(on.ready);
    on.type("monitor 3a000505");
    QPointer<MonitorDialog> m = FindMonitor(0x3a000505);
    ASSERT_TRUE(m);
    ASSERT_TRUE(settle([&] { return m->requests > kSenseNodeWalk; })) << "no read after the walk";

    ASSERT_TRUE(on.sim.Silence());
    ASSERT_TRUE(settle(
        [&] {
            on.offset += 50; // through the retries to the read's time-out
            return !m->answering;
        },
        20000));
    EXPECT_TRUE(m->answerText->text().endsWith(": the values shown are old."));
    EXPECT_EQ(m->numStaticGeneralEdit->text(), "12");
    EXPECT_EQ(m->numStaticGeneralEdit->palette().color(QPalette::Text), MonitorDialog::kOldValueColor);
    ASSERT_TRUE(on.sim.Speak());
    ASSERT_TRUE(settle([&] { return m->answering; }));
    EXPECT_TRUE(m->answerText->text().startsWith("Last answer at "));
    EXPECT_TRUE(on.boxes.asked().isEmpty()) << on.boxes.asked().last().text.toStdString();
}

} // namespace
