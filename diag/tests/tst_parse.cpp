// The parser with its four bus layers and the register monitors, against the simulated cabinet: each
// line's effect is read back from the nodes' state.
#include "diag/monitor.h"
#include "diag/parse.h"
#include "diag/tests/ScriptHost.h"
#include "diag/tests/TrailingTextLines.h"
#include "platform/object/InputBox.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/SimLine.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr std::uint32_t kTen = 0x16000101, kSia = 0x2a000606, kSense = 0x3a000505, kSilent = 0x17000404;

class ParserTest : public ::testing::Test {
protected:
    ParserTest()
        : sim({ kTen, kSia, kSense, kSilent })
        , logger(10, "tolvex")
    {
        sim.node(kSilent).silent = true;
    }
    ~ParserTest() override { kivwin::KivManager::SetClock({}); }

    // Runs a line and waits until the bus has finished with it (polling a waiting command as the owners do).
    void run(Parser& p, const std::string& line)
    {
        p.Parse(line);
        ASSERT_TRUE(settle([&] {
            if (!p.ReadyForMore())
                p.Parse("ignored while waiting");
            return p.ReadyForMore() && p.kivOutMan->IsIdle() && p.kivRegMan->IsIdle()
                && p.kivConMan->IsIdle();
        })) << line;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& b : boxes.asked())
            out << b.title + "|" + b.text;
        return out;
    }

    cabsim::SimCabinet sim;
    buslog::DLogger logger;
    EndTestParent window;
    rt::ScriptedMessageBoxes boxes;
};

TEST_F(ParserTest, OutputCommandsReachTheNodes)
{
    Parser p(&window, &logger, 1, nullptr);
    ASSERT_TRUE(p.IsReady());
    cabsim::SimNode& n = sim.node(kTen);
    run(p, "assign t 16000101");
    run(p, "open t");
    EXPECT_TRUE(n.connected);
    run(p, "pulse t 3");
    run(p, "indicate t 2 1");
    run(p, "inctranscount t 1 5 18 2");
    run(p, "setmode t 7");
    run(p, "endtransaction t 1");
    run(p, "outputraw t 01 2 ff");
    run(p, "lock t 1 1");
    run(p, "siaopen 2a000606 3 2");
    EXPECT_EQ(n.pulses, (std::vector<std::uint32_t> { 0, 0, 1, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(n.lights[1]);
    EXPECT_FALSE(n.lights[0]);
    EXPECT_EQ(n.transCounts[0], 5u);
    EXPECT_EQ(n.transCounts[17], 2u);
    EXPECT_EQ(n.transMode, 7u);
    EXPECT_EQ(n.endedTransactions, 1);
    EXPECT_EQ(n.lastRaw, (std::vector<std::uint8_t> { 1, 2, 0xff }));
    EXPECT_FALSE(n.locked[0]);
    EXPECT_EQ(sim.node(kSia).drawerOpen[3], 2);

    // A waiting pulse: the parser polls until the output layer is idle, then the pulses are there.
    p.Parse("pulsewait t 2 4");
    EXPECT_FALSE(p.ReadyForMore());
    p.Parse("pulse t 1"); // only polls
    run(p, "");
    EXPECT_EQ(n.pulses[1], 4u);
    EXPECT_EQ(n.pulses[0], 0u);

    run(p, "flashall t 1");
    EXPECT_TRUE(n.flashing[5]);
    run(p, "setmodeall 9"); // every node, nobody answers
    EXPECT_EQ(sim.node(kSense).transMode, 9u);
    run(p, "close t");
    EXPECT_FALSE(n.connected);
    EXPECT_TRUE(boxes.asked().isEmpty()) << texts().join("\n").toStdString();

    // A node that refuses: the output layer's box; the script goes on.
    run(p, "pulse t 9");
    run(p, "nonsense 1");
    run(p, "open nobody");
    EXPECT_EQ(texts(),
        (QStringList {
            "Tolvex|Output Command Failed\n\nCommand \"pulse t 9\" to node 16000101: Node 16000101 "
            "refused the command: no such position.",
            "Parser Error|The command: \"nonsense\" is invalid.",
            "Parser Error|The variable: \"nobody\" is unknown." }));
    EXPECT_EQ(boxes.asked()[1].icon, rt::Icon::StopSign);
}

TEST_F(ParserTest, RegisterWritesAndReadsWithoutMonitor)
{
    Parser p(&window, &logger, 1, nullptr);
    run(p, "registerset 16000101 3 1 0x1234");
    EXPECT_EQ(sim.node(kTen).dynamicGeneral[3], 0x1234u);
    run(p, "register 16000101 3 1 0");
    run(p, "registerwait 16000101 300 1 1"); // position 44 of the static general registers
    // The write's answer, then the two reads, each in the layer's box.
    ASSERT_EQ(boxes.asked().size(), 3);
    EXPECT_EQ(boxes.asked()[0].title, "Tolvex");
    EXPECT_EQ(boxes.asked()[0].text, boxes.asked()[1].text);
    EXPECT_EQ(boxes.asked()[1].text,
        "Register response "
        "recieved\n\nAddress\t16000101\nPosition\t3\nValue\t0x1234\n\tDynamic\n\tGeneral\n");
    EXPECT_EQ(boxes.asked()[2].text,
        "Register response recieved\n\nAddress\t16000101\nPosition\t44\nValue\t0x12c\n\tStatic\n\tGeneral\n");
    run(p, "register 16000101 90"); // the node has no position 90
    EXPECT_EQ(boxes.asked().last().text,
        "Register Command Failed\n\nCommand \"register 16000101 90\" to node 16000101: Node 16000101 refused "
        "the "
        "command: no such position.");
}

TEST_F(ParserTest, MonitorWalksTheRegistersAndShowsThem)
{
    Parser p(&window, &logger, 1, nullptr);
    run(p, "monitor 3a000505");
    MonitorDialog* m = FindMonitor(kSense);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(settle([&] { return m->monitorState == Done; }));
    EXPECT_EQ(m->windowTitle(), "Monitoring Address 3a000505");
    EXPECT_EQ(m->firmwareRevEdit->text(), "3.1");
    EXPECT_EQ(m->kivRevEdit->text(), "2.0");
    EXPECT_EQ(m->numInvPosEdit->text(), "8");
    EXPECT_EQ(m->numStaticGeneralEdit->text(), "12");
    EXPECT_EQ(m->numDynamicSpecificEdit->text(), "4");
    EXPECT_EQ(m->requests, kSenseNodeWalk);
    ASSERT_EQ(m->staticGeneralListBox->count(), 12);
    EXPECT_EQ(m->staticGeneralListBox->item(9)->text(), "Position 9 -- Value 9"); // 0x109, low 8 bits
    ASSERT_EQ(m->dynamicSpecificListBox->count(), 4);
    EXPECT_EQ(m->dynamicSpecificListBox->item(3)->text(), "Position 3 -- Value 3");

    // Results for a monitored node go to the monitor, not to a box; a second MONITOR opens nothing new.
    sim.node(kSense).dynamicSpecific[2] = 0x77;
    run(p, "registerwait 3a000505 2 0 0");
    ASSERT_TRUE(settle([&] { return m->dynamicSpecificArray[2] == 0x77; }));
    run(p, "monitor 3a000505 another title");
    EXPECT_EQ(FindMonitor(kSense), m);
    EXPECT_TRUE(boxes.asked().isEmpty()) << texts().join("\n").toStdString();

    run(p, "monitor 0"); // free entries hold address 0: nothing opens
    int used = 0;
    for (const auto& e : monitorList)
        used += e.monitor ? 1 : 0;
    EXPECT_EQ(used, 1);
    for (std::uint32_t a = 1; a <= 19; ++a)
        p.Parse("monitor " + std::to_string(70 + a) + "000000 t"); // nodes that do not exist
    EXPECT_TRUE(boxes.asked().isEmpty());
    p.Parse("monitor 3b000000");
    ASSERT_FALSE(boxes.asked().isEmpty());
    EXPECT_EQ(boxes.asked().last().text, "Too many monitors already running.");
    settle([] { return false; }, 20);
    EXPECT_EQ(FindMonitor(0x71000000)->windowTitle(), "t");
    p.Parse("cancelmonitor 3a000505");
    EXPECT_EQ(FindMonitor(kSense), nullptr);
    p.Parse("cancelmonitor 3a000505"); // none: nothing happens
}

TEST_F(ParserTest, MonitorOfASilentNodeShowsUnknownsAndAsksAgain)
{
    std::int64_t now = 1000;
    kivwin::KivManager::SetClock([&now] { return now; });
    Parser p(&window, &logger, 1, nullptr);
    p.Parse("monitor 17000404");
    MonitorDialog* m = FindMonitor(kSilent);
    ASSERT_NE(m, nullptr);
    settle([] { return false; }, 50);
    EXPECT_EQ(m->requests, 1);
    for (QLineEdit* e : { m->firmwareRevEdit, m->kivRevEdit, m->numInvPosEdit, m->numStaticGeneralEdit,
             m->numStaticSpecificEdit, m->numDynamicGeneralEdit, m->numDynamicSpecificEdit })
        EXPECT_EQ(e->text(), "??");
    // The read times out at once as far as the monitor can tell: the same register is asked again, but
    // only after a pause, so a node that fails at once does not flood the bus.
    now += 6000;
    settle([] { return false; }, 150);
    EXPECT_EQ(m->requests, 1);
    EXPECT_TRUE(settle([&] { return m->requests == 2; }));
    EXPECT_EQ(m->monitorState, GetNumSG);
    EXPECT_EQ(m->monitorPosition, 4);
    EXPECT_TRUE(boxes.asked().isEmpty());
}

TEST_F(ParserTest, MonitorKeepsToEightyPositionsAndSpacesRepeats)
{
    Parser p(&window, &logger, 1, nullptr);
    sim.node(kTen).staticGeneral[4] = 200; // the node claims 200 static general registers; it has 80
    p.Parse("monitor 16000101");
    MonitorDialog* m = FindMonitor(kTen);
    ASSERT_TRUE(settle([&] { return m->monitorState == Done; }));
    EXPECT_EQ(m->staticGeneralListBox->count(), 80);
    EXPECT_TRUE(boxes.asked().isEmpty()) << texts().join("\n").toStdString();
    // A value for position 80 or above is ignored.
    m->CommandCompleteMessage(3, (85u << 8) | 5u);
    EXPECT_EQ(m->staticGeneralListBox->count(), 80);
}

// Calls back for every event of one type that reaches any object, before it is handled.
class EventProbe : public QObject {
public:
    EventProbe(QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventProbe() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// The close box ends a monitor (Enter and Escape still do nothing): its entry is free again and a read
// still on its way when it closed shows no box.
TEST_F(ParserTest, MonitorClosesByItsCloseBox)
{
    Parser p(&window, &logger, 1, nullptr);
    p.Parse("monitor 3a000505");
    QPointer<MonitorDialog> m = FindMonitor(kSense);
    ASSERT_TRUE(m);
    ASSERT_FALSE(p.kivRegMan->IsIdle()); // its first read is on its way
    QTest::keyClick(m, Qt::Key_Escape);
    QTest::keyClick(m, Qt::Key_Return);
    EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(m->close());
    EXPECT_EQ(FindMonitor(kSense), nullptr);
    ASSERT_TRUE(settle([&] { return !m && p.kivRegMan->IsIdle(); }));
    EXPECT_TRUE(boxes.asked().isEmpty()) << texts().join("\n").toStdString();
    run(p, "monitor 3a000505"); // a new one
    ASSERT_NE(FindMonitor(kSense), nullptr);
    EXPECT_TRUE(FindMonitor(kSense)->isVisible());
}

// The monitor walks the registers again and again; a value that changed shows at the next walk, and
// the technician's place in a list (scrolled down, a line chosen) stays where it was.
TEST_F(ParserTest, MonitorReadsAgainAndKeepsThePlaceInItsLists)
{
    const ScopedMonitorRefresh refresh(0);
    Parser p(&window, &logger, 1, nullptr);
    run(p, "monitor 3a000505");
    MonitorDialog* m = FindMonitor(kSense);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(settle([&] { return m->requests > kSenseNodeWalk; })); // the first walk is whole
    QListWidget* list = m->staticGeneralListBox;
    list->setCurrentRow(11);
    list->scrollToBottom();
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    sim.node(kSense).staticGeneral[10] = 0x42;
    ASSERT_TRUE(settle([&] { return list->item(10)->text() == "Position 10 -- Value 66"; }));
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(list->currentRow(), 11);
    EXPECT_EQ(list->count(), 12);
}

// The node stops answering in the middle of the walk: its values are marked old until it answers again.
// After the walk, a command of the technician's that the node no longer answers marks them too.
TEST_F(ParserTest, MonitorMarksValuesNoLongerAnswered)
{
    std::int64_t now = 1000;
    kivwin::KivManager::SetClock([&now] { return now; });
    Parser p(&window, &logger, 1, nullptr);
    // The node falls silent once the second value of the walk has come in.
    int values = 0;
    EventProbe silence(RegisterMessageEvent::kComplete, [&] {
        if (++values == 2)
            sim.node(kSense).silent = true;
    });
    p.Parse("monitor 3a000505");
    MonitorDialog* m = FindMonitor(kSense);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(settle([&] { return sim.node(kSense).silent && p.kivRegMan->QueuedCount() == 0; }));
    EXPECT_EQ(m->numStaticGeneralEdit->text(), "12");
    EXPECT_TRUE(m->answerText->text().startsWith("Last answer at ")) << m->answerText->text().toStdString();
    now += MonitorDialog::kReadTimeoutMs + 1;
    ASSERT_TRUE(settle([&] { return !m->answering; }));
    EXPECT_TRUE(m->answerText->text().startsWith("No answer since ")) << m->answerText->text().toStdString();
    EXPECT_TRUE(m->answerText->text().endsWith(": the values shown are old."));
    EXPECT_EQ(m->numStaticGeneralEdit->palette().color(QPalette::Text), MonitorDialog::kOldValueColor);
    EXPECT_EQ(m->numStaticGeneralEdit->text(), "12"); // the last known value stays, marked
    sim.node(kSense).silent = false;
    ASSERT_TRUE(settle([&] { return m->monitorState == Done; }));
    EXPECT_TRUE(m->answering);
    EXPECT_TRUE(m->answerText->text().startsWith("Last answer at "));
    EXPECT_EQ(m->numStaticGeneralEdit->palette().color(QPalette::Text), m->palette().color(QPalette::Text));
    // Marked and unmarked again, the values keep the monitor's small font.
    EXPECT_EQ(m->numStaticGeneralEdit->font(), m->font());
    EXPECT_EQ(m->answerText->font(), m->font());

    sim.node(kSense).silent = true;
    p.Parse("pulse 3a000505 1");
    now += 10001;
    ASSERT_TRUE(settle([&] { return !m->answering; }));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text,
        "Output Command Timed out\n\nCommand \"pulse 3a000505 1\" to node 3a000505: no answer within 10 "
        "seconds.");
}

// A script that names more variables than a parser holds gets the "Parser Error" box, as an overlong
// name does; the prompts do not ask for a variable that could not be stored.
TEST_F(ParserTest, TooManyVariablesIsAParserError)
{
    Parser p(&window, &logger, 1, nullptr);
    for (std::size_t i = 1; i < VariableMgr::kMaxVariables; ++i)
        ASSERT_TRUE(p.varMgr->AddVar(std::uint32_t(i), "v" + std::to_string(i)));
    run(p, "assign last 16000101");
    EXPECT_TRUE(boxes.asked().isEmpty());
    rt::ScriptedInputBoxes inputs({ QString("5") });
    run(p, "assign extra 1");
    run(p, "userassign extra");
    EXPECT_TRUE(inputs.asked().isEmpty());
    const QString tooMany = "Parser Error|The variable: \"extra\" cannot be added: a script has at most "
        + QString::number(VariableMgr::kMaxVariables) + " variables.";
    EXPECT_EQ(texts(), (QStringList { tooMany, tooMany }));
    run(p, "pulse last 3"); // the script goes on with the variables it has
    EXPECT_EQ(sim.node(kTen).pulses[2], 1u);
}

TEST_F(ParserTest, PromptsAssignOrCancel)
{
    Parser p(&window, &logger, 1, nullptr);
    {
        rt::ScriptedInputBoxes inputs({ QString("0x16000101"), QString("0"), QString("12") });
        run(p, "userassign v");
        run(p, "userassign w");
        run(p, "userassignhex h");
        ASSERT_EQ(inputs.asked().size(), 3);
        EXPECT_EQ(inputs.asked()[0].title, "Tolvex Script Parser");
        EXPECT_EQ(inputs.asked()[0].prompt, "What is the value for the variable v?");
        EXPECT_EQ(inputs.asked()[2].prompt, "What is the hex value for the variable h?");
        EXPECT_EQ(inputs.asked()[0].maxLength, 19);
    }
    std::uint32_t v = 0;
    EXPECT_TRUE(p.varMgr->GetAddress("v", v));
    EXPECT_EQ(v, 0x16000101u);
    EXPECT_FALSE(p.varMgr->GetAddress("w", v));
    EXPECT_TRUE(p.varMgr->GetAddress("h", v));
    EXPECT_EQ(v, 0x12u);
    EXPECT_EQ(texts(), QStringList { "Parser Error|The address: \"0\" is invalid." });
    run(p, "pulse v 2");
    EXPECT_EQ(sim.node(kTen).pulses[1], 1u);
    EXPECT_FALSE(p.GetCommandCancelled());
    rt::ScriptedInputBoxes cancel({ std::nullopt });
    run(p, "userassign v");
    EXPECT_TRUE(p.GetCommandCancelled());
}

TEST_F(ParserTest, SetTitleAndPauseWithoutRunner)
{
    Parser p(&window, &logger, 1, nullptr);
    run(p, "settitle Should Say \"VALUE 0x0\"");
    EXPECT_EQ(window.windowTitle(), "Should Say \"VALUE 0x0\"");
    run(p, "pause 3"); // the command entry dialog has no runner: nothing happens
    run(p, "beep");
    EXPECT_TRUE(boxes.asked().isEmpty());
}

TEST_F(ParserTest, NoBusManagerMeansNoParserAndTheWindowCloses)
{
    kivwin::KivManager::SetTransportFactory(
        [](int, std::string& error) -> std::unique_ptr<kivwin::KivTransport> {
            error = "no such port";
            return nullptr;
        });
    window.show();
    {
        Parser p(&window, &logger, 4, nullptr);
        EXPECT_FALSE(p.IsReady());
        p.Parse("pulse 16000101 1");
        EXPECT_TRUE(p.ReadyForMore());
        EXPECT_TRUE(settle([&] { return !window.isVisible(); }));
    }
    EXPECT_EQ(kivwin::KivManager::ReferenceCount(4), 0);
}

// Ending a parser while a command still waits drops the command without calling a layer back.
TEST_F(ParserTest, EndingWhileACommandWaits)
{
    {
        Parser p(&window, &logger, 1, nullptr);
        p.Parse("pulsewait 16000101 1 3");
        p.Parse("registerwait 16000101 1 1 1");
        EXPECT_FALSE(p.ReadyForMore());
    }
    settle([] { return false; }, 100);
    EXPECT_EQ(kivwin::KivManager::ReferenceCount(1), 0);
    EXPECT_TRUE(boxes.asked().isEmpty());
}

} // namespace

#include "diag/kivmansnd.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace {

TEST_F(ParserTest, CommandEntrySendsTypedCommands)
{
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(dlg.parser && dlg.parser->IsReady());
    dlg.accept(); // nothing typed: nothing happens
    EXPECT_EQ(dlg.comboBox->count(), 0);
    for (int i = 0; i < 2; ++i) {
        dlg.comboBox->setEditText("pulse 16000101 5");
        dlg.accept();
    }
    EXPECT_EQ(dlg.comboBox->count(), 2); // the same command twice is listed twice
    EXPECT_EQ(dlg.comboBox->currentText(), "pulse 16000101 5");
    ASSERT_TRUE(settle([&] { return sim.node(kTen).pulses[4] == 2; }));

    dlg.comboBox->setEditText("pulsewait 16000101 1 3");
    dlg.accept();
    ASSERT_FALSE(dlg.parser->ReadyForMore());
    dlg.comboBox->setEditText("pulse 16000101 2");
    dlg.accept(); // the pulses are still on the bus: OK only polls, the typed text is not read
    EXPECT_FALSE(dlg.parser->ReadyForMore());
    EXPECT_EQ(dlg.comboBox->count(), 3);
    ASSERT_TRUE(settle([&] { return dlg.parser->kivOutMan->IsIdle(); }));
    EXPECT_EQ(sim.node(kTen).pulses[1], 0u);
    dlg.accept(); // the wait has ended: this one press sends the typed command
    EXPECT_TRUE(dlg.parser->ReadyForMore());
    EXPECT_EQ(dlg.comboBox->count(), 4);
    ASSERT_TRUE(settle([&] { return sim.node(kTen).pulses[1] == 1; }));
    EXPECT_EQ(sim.node(kTen).pulses[0], 3u);
    EXPECT_TRUE(boxes.asked().isEmpty());
}

} // namespace

namespace {

// Keys as the technician types them, into the command field of the dialog.
void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &enter);
}

// The line sent is the text typed, never an earlier command the field would complete it to.
TEST_F(ParserTest, CommandEntrySendsExactlyWhatWasTyped)
{
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(dlg.parser && dlg.parser->IsReady());
    typeKeys(dlg.comboBox->lineEdit(), "pulse 16000101 1");
    ASSERT_EQ(dlg.comboBox->count(), 1);
    ASSERT_TRUE(settle([&] { return dlg.parser->kivOutMan->IsIdle(); }));
    dlg.comboBox->clearEditText();
    typeKeys(dlg.comboBox->lineEdit(), "pulse");
    ASSERT_EQ(dlg.comboBox->count(), 2);
    EXPECT_EQ(dlg.comboBox->itemText(1), "pulse");
    EXPECT_EQ(dlg.comboBox->currentText(), "pulse");
    ASSERT_TRUE(settle([&] { return dlg.parser->kivOutMan->IsIdle(); }));
    // Without a node address the command is refused, not sent to every node as "completed".
    EXPECT_EQ(sim.node(kTen).pulses[0], 1u);
    EXPECT_EQ(sim.node(kSia).pulses[0], 0u);
    EXPECT_EQ(texts(), QStringList { "Parser Error|The command: \"PULSE\" needs a node address." });
    EXPECT_TRUE(dlg.busText->text().isEmpty());
}

TEST_F(ParserTest, ConnectionLayerWithNotification)
{
    std::shared_ptr<kivwin::KivManager> manager = kivwin::KivManager::GetOrCreateManager(&logger, 2);
    {
        tolvexConnectionManager con(&logger, manager.get(), true, &window);
        ASSERT_TRUE(manager->AddApplicationLayer(&con));
        con.NewAddressFound(0); // address 0 opens nothing
        EXPECT_TRUE(con.IsIdle());
        con.NewAddressFound(kTen);
        EXPECT_TRUE(settle([&] { return sim.node(kTen).connected; }));
        con.ConnectionFailed(kTen);
        EXPECT_EQ(
            texts(), (QStringList { "|New address found : 16000101", "|Connection failed : 16000101" }));
        manager->RemoveApplicationLayer(&con);
    }
    manager.reset();
    EXPECT_EQ(kivwin::KivManager::ReferenceCount(2), 0);
}

} // namespace

namespace {

// OK clicked twice is two commands; a double click on OK is one.
TEST_F(ParserTest, CommandEntryDoubleClickSendsOnce)
{
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_TRUE(dlg.parser && dlg.parser->IsReady());
    dlg.comboBox->setEditText("pulse 16000101 5");
    // Through the window system's path, which makes a double click of two quick clicks.
    QWindow* window = dlg.windowHandle();
    const QPoint ok = dlg.okButton->mapTo(&dlg, dlg.okButton->rect().center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, ok);
    ASSERT_TRUE(settle([&] { return dlg.parser->kivOutMan->IsIdle(); }));
    settle([] { return false; }, 20);
    EXPECT_EQ(sim.node(kTen).pulses[4], 1u);
    EXPECT_EQ(dlg.comboBox->count(), 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, ok);
    QTest::mouseClick(window, Qt::LeftButton, {}, ok);
    ASSERT_TRUE(settle([&] { return sim.node(kTen).pulses[4] == 3; }));
    EXPECT_EQ(dlg.comboBox->count(), 3);
}

// Commands typed one after another into whatever has the focus, each ended by one Return. After a send
// the field has the focus with the command selected, so the next one replaces it instead of being
// appended to it; a double click on OK leaves the focus there too, so the next command's Space is
// text, not a press of OK; and after a command that waited, one Return sends the next.
TEST_F(ParserTest, CommandEntryTypedOneAfterAnother)
{
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_TRUE(dlg.parser && dlg.parser->IsReady());
    auto typed = [&](const QString& command) {
        QTest::keyClicks(QApplication::focusWidget(), command);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return settle([&] { return dlg.parser->kivOutMan->IsIdle(); });
    };
    ASSERT_TRUE(typed("pulse 16000101 1"));
    ASSERT_TRUE(typed("pulse 16000101 2"));
    const QPoint ok = dlg.okButton->mapTo(&dlg, dlg.okButton->rect().center());
    QTest::mouseDClick(dlg.windowHandle(), Qt::LeftButton, {}, ok);
    ASSERT_TRUE(settle([&] { return dlg.parser->kivOutMan->IsIdle(); }));
    ASSERT_TRUE(typed("pulse 16000101 3"));
    ASSERT_TRUE(typed("pulsewait 16000101 4"));
    ASSERT_TRUE(typed("pulsewait 16000101 5"));
    settle([] { return false; }, 20);
    EXPECT_EQ(sim.node(kTen).pulses, (std::vector<std::uint32_t> { 1, 2, 1, 1, 1, 0, 0, 0 }));
    QStringList listed;
    for (int i = 0; i < dlg.comboBox->count(); ++i)
        listed << dlg.comboBox->itemText(i);
    EXPECT_EQ(listed,
        (QStringList { "pulse 16000101 1", "pulse 16000101 2", "pulse 16000101 2", "pulse 16000101 3",
            "pulsewait 16000101 4", "pulsewait 16000101 5" }));
    EXPECT_EQ(dlg.comboBox->lineEdit()->selectedText(), "pulsewait 16000101 5");
    EXPECT_TRUE(boxes.asked().isEmpty()) << texts().join('\n').toStdString();

    // Typed on after End, the field holds two commands: the line is refused and nothing of it is sent.
    ASSERT_TRUE(typed("pulse 16000101 6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    ASSERT_TRUE(typed("pulse 16000101 7"));
    EXPECT_EQ(texts(),
        QStringList { "Parser Error|The command: \"PULSE\" takes no more arguments: \"pulse 16000101 7\" is "
                      "left over." });
    EXPECT_EQ(sim.node(kTen).pulses, (std::vector<std::uint32_t> { 1, 2, 1, 1, 1, 1, 0, 0 }));
}

// Lines that a script reads with text after their last argument, typed in Command Entry: each is
// refused as typed-on text, the refusal names what is left over, and nothing of it reaches the bus. A
// number too large for its 32 bits is refused too, rather than sent to node ffffffff.
TEST_F(ParserTest, CommandEntryRefusesTypedOnTextAndNumbersThatDoNotFit)
{
    struct Typed {
        const char* setup;
        const char* line;
        std::string refusal;
    };
    std::vector<Typed> cases;
    for (const TrailingTextLine& c : TrailingTextLines())
        cases.push_back({ c.setup, c.line,
            std::string("The command: \"") + c.keyword + "\" takes no more arguments: \"" + c.leftOver
                + "\" is left over." });
    cases.push_back({ "", "pulse 160001011 1", "The number: \"160001011\" does not fit 32 bits." });
    for (const Typed& c : cases) {
        cabsim::SimCabinet cabinet(TrailingTextNodes());
        tolvexManualSendDlg dlg(&window, 1, &logger);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        auto typed = [&](const char* line) {
            QTest::keyClicks(QApplication::focusWidget(), line);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return settle([&] { return dlg.parser->CommandsOnTheBus() == 0; });
        };
        if (*c.setup) {
            ASSERT_TRUE(typed(c.setup));
        }
        const int frames = cabinet.bus.frames;
        const int before = int(boxes.asked().size());
        ASSERT_TRUE(typed(c.line));
        ASSERT_EQ(boxes.asked().size(), before + 1) << c.line;
        EXPECT_EQ(boxes.asked().last().title, "Parser Error") << c.line;
        EXPECT_EQ(boxes.asked().last().text.toStdString(), c.refusal);
        EXPECT_EQ(cabinet.bus.frames, frames) << c.line;
    }
}

// A refusal is read whole under the buttons: the window grows with a long result, and shrinks again.
TEST_F(ParserTest, CommandEntryShowsTheWholeResult)
{
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const int height = dlg.height();
    QTest::keyClicks(QApplication::focusWidget(), "pulse 16000101 99");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return !boxes.asked().isEmpty(); }));
    EXPECT_EQ(dlg.busText->text(),
        "Command \"pulse 16000101 99\" to node 16000101: Node 16000101 refused the command: no such "
        "position.");
    EXPECT_GE(dlg.busText->height(), dlg.busText->heightForWidth(dlg.busText->width()));
    EXPECT_TRUE(dlg.rect().contains(dlg.busText->geometry()));
    QTest::keyClicks(QApplication::focusWidget(), "pulse 16000101 1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return dlg.busText->text().endsWith(": done."); }));
    EXPECT_EQ(dlg.height(), height);
}

// While a command waits for a node that has stopped answering, the dialog says which node and which
// command, and the pointer is busy; the time-out then names both, and the line says what became of it.
TEST_F(ParserTest, CommandEntryShowsTheWaitAndItsEnd)
{
    std::int64_t now = 1000;
    kivwin::KivManager::SetClock([&now] { return now; });
    tolvexManualSendDlg dlg(&window, 1, &logger);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.comboBox->setEditText("pulse 17000404 2");
    QTest::mouseClick(dlg.okButton, Qt::LeftButton);
    EXPECT_EQ(dlg.busText->text(), "Waiting for node 17000404: pulse 17000404 2");
    EXPECT_EQ(dlg.cursor().shape(), Qt::BusyCursor);
    QString shownWhileUp;
    boxes.whileUp([&](const rt::MessageBoxRequest&) { shownWhileUp = dlg.busText->text(); });
    now += 10001;
    ASSERT_TRUE(settle([&] { return !boxes.asked().isEmpty(); }));
    const QString outcome = "Command \"pulse 17000404 2\" to node 17000404: no answer within 10 seconds.";
    EXPECT_EQ(boxes.asked()[0].text, "Output Command Timed out\n\n" + outcome);
    EXPECT_EQ(shownWhileUp, outcome);
    EXPECT_EQ(dlg.cursor().shape(), Qt::ArrowCursor);

    dlg.comboBox->setEditText("open 16000101");
    QTest::mouseClick(dlg.okButton, Qt::LeftButton);
    EXPECT_EQ(dlg.busText->text(), "Waiting for node 16000101: open 16000101");
    ASSERT_TRUE(settle([&] { return dlg.parser->kivConMan->IsIdle(); }));
    EXPECT_EQ(dlg.busText->text(), "Command \"open 16000101\" to node 16000101: done.");
    EXPECT_EQ(boxes.asked().size(), 1);
}

} // namespace
