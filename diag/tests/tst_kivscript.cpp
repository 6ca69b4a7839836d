// The script runner on a fake window timer (the test fires each tick), against the simulated cabinet:
// timing of lines, polling, delays, pause and continue, abort, continuous runs and count.txt, and the
// seven built-in node test scripts.
#include "diag/kiv_testd.h"
#include "diag/kivscript.h"
#include "diag/monitor.h"
#include "diag/nodescripts.h"
#include "diag/parse.h"
#include "diag/tests/ScriptHost.h"
#include "diag/tests/TrailingTextLines.h"
#include "platform/object/InputBox.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/SimLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class FakeTimerRunner : public tolvexScriptRunDlg {
public:
    using tolvexScriptRunDlg::tolvexScriptRunDlg;
    void SetTimer(int, int ms) override
    {
        timerRunning = true;
        period = ms;
    }
    void KillTimer(int) override
    {
        timerRunning = false;
        period = -1;
    }
    // Lets the bus work, then fires the pending tick.
    void tick()
    {
        settle([] { return false; }, 5);
        ASSERT_TRUE(timerRunning);
        EvTimer(kTimerId);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < sendBox->count(); ++i)
            out << sendBox->item(i)->text();
        return out;
    }
    int period = -1;
};

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest()
        : sim({ 0x16000101, 0x17000202, 0x18000303, 0x19000404, 0x3a000505, 0x2a000606, 0x1a000707,
            0xa6000101 })
        , logger(10, "tolvex")
    {
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    ~RunnerTest() override { QDir::setCurrent(saved); }
    QString script(const QByteArray& text)
    {
        const QString path = dir.filePath("script.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    std::unique_ptr<FakeTimerRunner> runner(const QString& file, bool continuous = false)
    {
        auto r = std::make_unique<FakeTimerRunner>(
            &parent, "My Test", file, continuous, 1, &logger, nullptr, QString());
        r->show();
        return r;
    }
    QTemporaryDir dir;
    QString saved;
    cabsim::SimCabinet sim;
    buslog::DLogger logger;
    EndTestParent parent;
    rt::ScriptedMessageBoxes boxes;
};

TEST_F(RunnerTest, LinesWaitsAndDelays)
{
    auto r = runner(
        script("settitle Hello there\n\n; note\npulsewait 16000101 1 2\npause 3\r\nindicate 16000101 2 1"));
    EXPECT_EQ(r->nameCtrl->text(), "My Test");
    EXPECT_EQ(r->inputCtrl->text(), "Input File: " + dir.filePath("script.txt"));
    EXPECT_EQ(r->continousCtrl->text(), "");
    EXPECT_EQ(r->period, 1000); // the first line after one second
    EXPECT_TRUE(r->lines().isEmpty());
    r->tick();
    EXPECT_EQ(r->lines(), (QStringList { "settitle Hello there", "; note", "pulsewait 16000101 1 2" }));
    EXPECT_EQ(r->windowTitle(), "Hello there");
    EXPECT_EQ(r->actionCtrl->text(), "Sending Data.");
    EXPECT_EQ(r->period, 200); // polled until the output layer is idle
    ASSERT_TRUE(settle([&] { return r->parser->kivOutMan->IsIdle(); }));
    r->tick();
    EXPECT_EQ(sim.node(0x16000101).pulses[0], 2u);
    EXPECT_EQ(r->lines().size(), 4);
    EXPECT_EQ(r->actionCtrl->text(), "Delaying for 3 seconds.");
    EXPECT_EQ(r->period, 1000);
    r->tick();
    EXPECT_EQ(r->actionCtrl->text(), "Delaying for 2 seconds.");
    r->tick();
    EXPECT_EQ(r->actionCtrl->text(), "Delaying for 1 seconds.");
    r->tick();
    EXPECT_EQ(r->period, 0);
    EXPECT_EQ(r->lines().size(), 4);
    r->tick(); // the last line has no line end: it runs, and the run ends in the same tick
    EXPECT_EQ(r->lines().last(), "indicate 16000101 2 1");
    EXPECT_TRUE(settle([&] { return !r->isVisible() && parent.endTests == 1; }));
    EXPECT_TRUE(sim.node(0x16000101).lights[1]);
    EXPECT_TRUE(boxes.asked().isEmpty());
}

TEST_F(RunnerTest, PauseButtonAndPauseLine)
{
    auto r = runner(script("pause 5\npause\nbeep\n"));
    r->tick();
    EXPECT_EQ(r->actionCtrl->text(), "Delaying for 5 seconds.");
    r->HandlePauseButton(); // pausing drops the delay
    EXPECT_EQ(r->pauseButton->text(), "&Continue");
    EXPECT_EQ(r->actionCtrl->text(), "Pausing...");
    r->tick(); // a paused runner does nothing and stops its timer
    EXPECT_FALSE(r->timerRunning);
    r->HandlePauseButton(); // continue at once
    EXPECT_EQ(r->pauseButton->text(), "&Pause");
    EXPECT_EQ(r->period, 0);
    r->tick(); // "pause" without a number pauses until Continue
    EXPECT_EQ(r->pauseButton->text(), "&Continue");
    EXPECT_EQ(r->state, 1);
    EXPECT_EQ(r->lines().size(), 2);
    r->HandlePauseButton();
    r->tick();
    EXPECT_EQ(r->lines().size(), 3);
    EXPECT_TRUE(settle([&] { return parent.endTests == 1; }));
}

TEST_F(RunnerTest, AbortAndCancelledPromptEndTheRun)
{
    auto r = runner(script("pulsewait 16000101 1\nbeep\n"));
    r->tick();
    r->HandleAbortButton();
    EXPECT_FALSE(r->timerRunning);
    EXPECT_TRUE(settle([&] { return !r->isVisible() && parent.endTests == 1; }));

    rt::ScriptedInputBoxes inputs({ std::nullopt });
    auto r2 = runner(script("userassign v\nbeep\n"));
    r2->tick();
    EXPECT_EQ(r2->lines(), QStringList { "userassign v" });
    EXPECT_TRUE(settle([&] { return !r2->isVisible() && parent.endTests == 2; }));
}

TEST_F(RunnerTest, MissingFileAndOverLongLines)
{
    auto r = runner(dir.filePath("nothere.txt"));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Error");
    EXPECT_EQ(boxes.asked()[0].text, "Can not find the input file " + dir.filePath("nothere.txt") + ".");
    EXPECT_TRUE(settle([&] { return !r->isVisible() && parent.endTests == 1; }));

    // The rest of a line over 511 characters is dropped, never run as a command of its own.
    const QByteArray longLine = "settitle " + QByteArray(600, 'a') + " pulse 16000101 3\nbeep\n";
    auto r2 = runner(script(longLine));
    r2->tick();
    EXPECT_EQ(r2->lines().size(), 2);
    EXPECT_EQ(r2->lines()[0].size(), 511);
    EXPECT_EQ(sim.node(0x16000101).pulses[2], 0u);
    EXPECT_EQ(boxes.asked().size(), 1);
}

TEST_F(RunnerTest, ListKeepsTheLast512Lines)
{
    QByteArray text;
    for (int i = 1; i <= 520; ++i)
        text += "; line " + QByteArray::number(i) + "\n";
    auto r = runner(script(text));
    r->tick();
    ASSERT_EQ(r->lines().size(), 512);
    EXPECT_EQ(r->lines().first(), "; line 9");
    EXPECT_EQ(r->sendBox->currentRow(), 511);
}

TEST_F(RunnerTest, ContinuousRunsCountInCountTxt)
{
    auto r = runner(script("pulse 16000101 4\n"), true);
    EXPECT_EQ(r->continousCtrl->text(), "Running Forever    ");
    auto count = [&] {
        QFile f(dir.filePath("count.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("none");
    };
    for (const char* expected : { "1", "2", "3" }) {
        r->tick(); // the line, then the end of the file at the next read: one run per tick
        EXPECT_EQ(count(), expected);
        EXPECT_EQ(r->period, 1000);
    }
    settle([] { return false; }, 20);
    EXPECT_EQ(sim.node(0x16000101).pulses[3], 3u);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(parent.endTests, 0);

    // A file without a number starts again at 1.
    QFile f(dir.filePath("count.txt"));
    f.open(QIODevice::WriteOnly);
    f.write("garbage here");
    f.close();
    r->tick();
    EXPECT_EQ(count(), "1");
}

// A node stops answering mid-script: its time-out names the node and the line and asks whether to stop;
// the script does not go on while it asks; "No" goes on, and the run's result counts what passed and
// what failed.
TEST_F(RunnerTest, ACommandWithoutAnswerAsksAndTheResultCountsIt)
{
    std::int64_t now = 1000;
    kivwin::KivManager::SetClock([&now] { return now; });
    auto r = runner(script("pulsewait 16000101 1\npulsewait 16000101 2\npulsewait 16000101 3\n"));
    boxes.answer(2); // No: go on
    int linesWhileAsking = -1;
    boxes.whileUp([&](const rt::MessageBoxRequest&) {
        r->EvTimer(tolvexScriptRunDlg::kTimerId); // a tick that comes while the box is up
        linesWhileAsking = int(r->lines().size());
    });
    r->tick();
    ASSERT_TRUE(settle([&] { return r->parser->kivOutMan->IsIdle(); }));
    sim.node(0x16000101).silent = true;
    r->tick(); // the first is done; the second goes out and gets no answer
    EXPECT_EQ(r->lines().size(), 2);
    now += 10001;
    ASSERT_TRUE(settle([&] { return !boxes.asked().isEmpty(); }));
    const rt::MessageBoxRequest& question = boxes.asked()[0];
    EXPECT_EQ(question.text,
        "Output Command Timed out\n\nCommand \"pulsewait 16000101 2\" to node 16000101: no answer within 10 "
        "seconds.\n\nThe node or the line may be dead. Stop the script?");
    EXPECT_EQ(question.buttons, rt::Buttons::YesNo);
    EXPECT_EQ(linesWhileAsking, 2);
    EXPECT_EQ(r->period, 0); // the missed tick comes now
    sim.node(0x16000101).silent = false;
    r->tick();
    ASSERT_TRUE(settle([&] { return r->parser->kivOutMan->IsIdle(); }));
    r->tick();
    EXPECT_TRUE(settle([&] { return parent.endTests == 1; }));
    EXPECT_EQ(r->result.end, RunResult::End::Finished);
    EXPECT_EQ(r->result.passed, 2);
    EXPECT_EQ(r->result.Text("My Test"),
        "My Test: finished.\n\nCommands carried out: 2. Failed: 1.\nCommand \"pulsewait 16000101 2\" to node "
        "16000101: no answer within 10 seconds.");
    EXPECT_FALSE(r->result.clean());
    kivwin::KivManager::SetClock({});
}

// Runs a built-in test to its end: ticks whenever the timer is set, Continue whenever it pauses.
void runToEnd(FakeTimerRunner& r, EndTestParent& parent)
{
    for (int i = 0; i < 400 && parent.endTests == 0; ++i) {
        settle([] { return false; }, 5);
        if (r.state == 1 && r.delayTime < 0)
            r.HandlePauseButton();
        else if (r.timerRunning)
            r.EvTimer(tolvexScriptRunDlg::kTimerId);
    }
}

TEST_F(RunnerTest, BuiltInTestsForEveryNodeKind)
{
    struct Case {
        const char* address;
        int script;
    } cases[] = {
        { "16000101", 101 },
        { "17000202", 102 },
        { "18000303", 103 },
        { "19000404", 104 },
        { "3a000505", 105 },
        { "2a000606", 107 },
        { "1a000707", 108 },
        { "a6000101", 101 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuiltInScriptFor(c.address), c.script) << c.address;
        const int before = int(boxes.asked().size());
        parent.endTests = 0;
        FakeTimerRunner r(&parent, "Found Address Test", QString(), false, 1, &logger, &parent, c.address);
        r.show();
        runToEnd(r, parent);
        EXPECT_EQ(parent.endTests, 1) << c.address;
        QStringList errors;
        for (int i = before; i < boxes.asked().size(); ++i)
            if (boxes.asked()[i].title != "Tolvex")
                errors << boxes.asked()[i].title + ": " + boxes.asked()[i].text;
        EXPECT_TRUE(errors.isEmpty()) << c.address << " " << errors.join("; ").toStdString();
        const std::uint32_t address = std::uint32_t(QString(c.address).toUInt(nullptr, 16));
        cabsim::SimNode& n = sim.node(address);
        EXPECT_FALSE(n.connected) << c.address; // "close x"
        if (n.kind == cabsim::NodeKind::Sia) {
            for (int d = 0; d < 10; ++d)
                EXPECT_EQ(n.drawerOpen[std::size_t(d)], 1) << "drawer " << d;
        } else {
            EXPECT_EQ(n.pulses, std::vector<std::uint32_t>(std::size_t(n.outputs), 1u)) << c.address;
        }
        if (c.script == 104) {
            QStringList values;
            for (int i = before; i < boxes.asked().size(); ++i)
                values << boxes.asked()[i].text.section('\n', 4, 4);
            EXPECT_EQ(values, (QStringList { "Value\t0x0", "Value\t0x1" }));
        }
        if (c.script == 105 || c.script == 108) {
            // The monitor got the register values while the script ran; it ends with the runner.
            EXPECT_EQ(r.windowTitle(), "Running Script");
        }
    }
}

// The sample scripts the run command lists in Run Script, as the technician picks them, run to their end
// against the run command's cabinet with every command carried out.
TEST_F(RunnerTest, SampleScriptsOfTheRunCommand)
{
    const QDir samples(DIAG_SCRIPTS_DIR);
    QString name, file;
    int cont = 0;
    tolvexTestDlg select(nullptr, samples.filePath("diag.INI"), &name, &file, &cont);
    ASSERT_GE(select.listBox->count(), 5);
    for (int row = 0; row < select.listBox->count(); ++row) {
        select.listBox->setCurrentRow(row);
        select.accept();
        // The settings name the files as the run folder holds them: scripts/<file>.
        ASSERT_TRUE(file.startsWith("scripts/")) << file.toStdString();
        const QString path = samples.filePath(file.mid(8));
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        const int before = int(boxes.asked().size());
        parent.endTests = 0;
        FakeTimerRunner r(&parent, name, path, false, 1, &logger, nullptr, QString());
        r.show();
        runToEnd(r, parent);
        EXPECT_EQ(parent.endTests, 1) << name.toStdString();
        EXPECT_TRUE(r.result.clean()) << r.result.Text(name).toStdString();
        EXPECT_GT(r.result.passed, 0) << name.toStdString();
        for (int i = before; i < boxes.asked().size(); ++i)
            EXPECT_TRUE(boxes.asked()[i].text.startsWith("Register response recieved"))
                << name.toStdString() << ": " << boxes.asked()[i].text.toStdString();
    }
}

// The register monitor of the sample script opens beside the runner, not over it: the Continue button
// the script asks the technician to press stays in view.
TEST_F(RunnerTest, AMonitorLeavesTheRunnersContinueButtonInView)
{
    FakeTimerRunner r(&parent, "Register monitor", QDir(DIAG_SCRIPTS_DIR).filePath("monitor.txt"), false, 1,
        &logger, nullptr, QString());
    r.show();
    for (int i = 0; i < 400 && !(r.state == 1 && r.delayTime < 0); ++i) {
        settle([] { return false; }, 5);
        if (r.timerRunning)
            r.EvTimer(tolvexScriptRunDlg::kTimerId);
    }
    ASSERT_EQ(r.pauseButton->text(), "&Continue");
    MonitorDialog* m = FindMonitor(0x18000303);
    ASSERT_TRUE(m && m->isVisible());
    const QRect button(r.pauseButton->mapToGlobal(QPoint(0, 0)), r.pauseButton->size());
    EXPECT_FALSE(m->frameGeometry().intersects(button))
        << "monitor " << m->frameGeometry().x() << "," << m->frameGeometry().y() << " "
        << m->frameGeometry().width() << "x" << m->frameGeometry().height() << ", button " << button.x()
        << "," << button.y();
    runToEnd(r, parent);
    EXPECT_TRUE(r.result.clean()) << r.result.Text("Register monitor").toStdString();
}

// Lines with text after the last argument their keyword reads, each run as a script of its own on a
// fresh cabinet: the script reads them as scripts always have, refuses none, and the nodes get what
// the line says.
TEST_F(RunnerTest, TextAfterTheLastArgumentIsIgnoredInAScript)
{
    for (const TrailingTextLine& c : TrailingTextLines()) {
        cabsim::SimCabinet cabinet(TrailingTextNodes());
        parent.endTests = 0;
        const int before = int(boxes.asked().size());
        auto r = runner(script(QByteArray(c.setup) + "\n" + c.line + "\n"));
        runToEnd(*r, parent);
        EXPECT_EQ(parent.endTests, 1) << c.line;
        for (int i = before; i < boxes.asked().size(); ++i)
            EXPECT_NE(boxes.asked()[i].title, "Parser Error")
                << c.line << ": " << boxes.asked()[i].text.toStdString();
        EXPECT_EQ(r->result.refusedLines, 0) << c.line;
        EXPECT_TRUE(c.sent(cabinet)) << c.line;
    }
}

// A Parser Error names the line of the script it is in, below its own text; a number too large for its
// 32 bits is one, rather than a command to node ffffffff, and the run goes on with the next line.
TEST_F(RunnerTest, AParserErrorNamesTheLineOfTheScript)
{
    auto r = runner(script("beep\n\n; a node of nine digits\npulse 160001011 1\npulse 16000101 2\n"));
    const int frames = sim.bus.frames;
    runToEnd(*r, parent);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Parser Error");
    EXPECT_EQ(boxes.asked()[0].text,
        "The number: \"160001011\" does not fit 32 bits.\n\nLine 4 of script.txt: pulse 160001011 1");
    EXPECT_EQ(sim.bus.frames, frames + 1); // the second pulse alone
    EXPECT_EQ(sim.node(0x16000101).pulses[1], 1u);
    EXPECT_EQ(r->result.refusedLines, 1);
    EXPECT_EQ(r->result.passed, 1);
}

TEST_F(RunnerTest, AddressesWithoutAScript)
{
    for (const char* address : { "1b000101", "1c000101", "1A000101", "x" }) {
        const int before = int(boxes.asked().size());
        FakeTimerRunner r(&parent, "Found Address Test", QString(), false, 1, &logger, &parent, address);
        r.show();
        ASSERT_EQ(boxes.asked().size(), before + 1) << address;
        EXPECT_EQ(boxes.asked().last().text, "Could not load the proper resource\n\nAborting test.");
        EXPECT_EQ(boxes.asked().last().title, "Error");
    }
    EXPECT_EQ(BuiltInScript(106), nullptr);
}

TEST(BuiltInScripts, TextsAreAsTheNodesExpect)
{
    EXPECT_STREQ(BuiltInScript(102),
        "assign x %s\nopen x\npause 3\npulsewait x 1\nbeep\npulsewait x 2\nbeep\n"
        "pulsewait x 3\nbeep\npulsewait x 4\nbeep\nclose x");
    EXPECT_STREQ(BuiltInScript(104),
        "assign x %s\nopen x\nsettitle Door Should Be Closed\npause 5\nsettitle Should Say \"VALUE 0x0\"\n"
        "register x 0 0 0\npause\npulsewait x 1\nbeep\nsettitle Should Say \"VALUE 0x1\"\nregister x 0 0 0\n"
        "pause\nclose x");
    for (int id : { 101, 102, 103, 104, 105, 107, 108 }) {
        const QString text = BuiltInScript(id);
        EXPECT_TRUE(text.startsWith("assign x %s\nopen x\n")) << id;
        EXPECT_LT(text.size(), 1000) << id;
        EXPECT_FALSE(text.endsWith('\n')) << id;
        EXPECT_FALSE(text.contains('\r')) << id;
    }
    EXPECT_TRUE(QString(BuiltInScript(108)).contains("pulsewait x 9\nbeep\nclose x\npause"));
    EXPECT_TRUE(QString(BuiltInScript(107)).contains("siaopen x 9 1\nbeep\nclose x\npause"));
}

} // namespace
