// The node search dialog end to end against the simulated cabinet on a pseudo-terminal.
#include "diag/kiv_find.h"
#include "diag/tests/LogFile.h"
#include "diag/tests/TestPorts.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

QStringList listed(const tolvexFindDlg& dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.nodesBox->count(); ++i)
        out << dlg.nodesBox->item(i)->text();
    return out;
}

// Runs the search until it has ended, however it ended; true when it ended with "Done." (and nothing
// more: every answer could be read).
bool runUntilDone(tolvexFindDlg& dlg, int ms = 120000)
{
    dlg.show();
    QElapsedTimer t;
    t.start();
    while ((dlg.Working() || dlg.windowTitle() == tolvexFindDlg::kSearching) && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return dlg.rangeCtrl->text() == "Done.";
}

// What the search says under the list about the answers it could not read, if anything.
QString unreadableNote(int count)
{
    return QString("%1 answers could not be read: noise on the line or a wrong speed?").arg(count);
}

// The simulated cabinet on COM1 with the command line given, the status log, and a node search dialog on
// the port; the port goes back to the machine's mapping at the end.
struct SearchOn {
    explicit SearchOn(const QStringList& arguments)
        : started(sim.Start(arguments))
    {
        if (!started)
            return;
        TestPorts::Install({ { 1, sim.path } });
        dlg = std::make_unique<tolvexFindDlg>(nullptr, 1, address, int(sizeof address));
    }
    ~SearchOn() { SetPortMapping(nullptr); }
    CabsimProcess sim;
    bool started;
    LogFile log;
    char address[20] = {};
    std::unique_ptr<tolvexFindDlg> dlg;
};

struct Layout {
    const char* name;
    QStringList arguments;
    QStringList expected;
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class FindNodes : public ::testing::TestWithParam<Layout> { };

TEST_P(FindNodes, ListsExactlyTheNodesOnTheBus)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start(GetParam().arguments + QStringList { "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    char address[20];
    std::memset(address, 'x', sizeof address);
    tolvexFindDlg dlg(nullptr, 1, address, int(sizeof address));
    EXPECT_EQ(address[0], '\0');
    EXPECT_EQ(dlg.abortButton->text(), "Abort");
    runUntilDone(dlg);
    EXPECT_TRUE(dlg.rangeCtrl->text().startsWith("Done.")) << dlg.rangeCtrl->text().toStdString();
    EXPECT_EQ(listed(dlg), GetParam().expected);
    EXPECT_EQ(dlg.windowTitle(), "Node Search Done");
    EXPECT_EQ(dlg.abortButton->text(), "Close");
    EXPECT_TRUE(dlg.abortButton->isEnabled());
    EXPECT_FALSE(dlg.runButton->isEnabled());
    SetPortMapping(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bus, FindNodes,
    ::testing::Values(Layout { "Empty", {}, {} },
        // ffffffff, the right end of the whole space, is never tested.
        Layout { "Edges", { "--nodes", "00000000,7fffffff,80000000,fffffffe,ffffffff,16000101" },
            { "00000000", "16000101", "7fffffff", "80000000", "fffffffe" } },
        Layout { "SilentNode", { "--nodes", "19000404", "--silent", "19000405" }, { "19000404" } },
        Layout { "EightNodesOnAFaultyLine",
            { "--count", "8", "--corrupt", "5", "--drop", "2", "--slow", "2", "--slow-ms", "300",
                "--negative", "2", "--seed", "3" },
            { "16000101", "16000808", "17000202", "18000303", "19000404", "1a000707", "2a000606",
                "3a000505" } }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FindNodesDialog, AbortKeepsWhatWasFound)
{
    SearchOn search({ "--nodes", "10000000,20000000,30000000,40000000", "--baud", "0" });
    ASSERT_TRUE(search.started);
    tolvexFindDlg& dlg = *search.dlg;
    QObject::connect(dlg.nodesBox->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (dlg.abortButton->isEnabled()) {
            dlg.abortButton->click();
            EXPECT_EQ(dlg.abortButton->text(), "Aborting...");
            EXPECT_FALSE(dlg.abortButton->isEnabled());
        }
    });
    EXPECT_FALSE(runUntilDone(dlg));
    EXPECT_EQ(listed(dlg), QStringList { "10000000" });
    EXPECT_EQ(dlg.windowTitle(), "Node Search Aborted");
    EXPECT_EQ(dlg.rangeCtrl->text(), "Aborted."); // as the caption says
    EXPECT_EQ(dlg.abortButton->text(), "Close");

    // Run Test: nothing selected, then the selected address goes back to the caller.
    rt::ScriptedMessageBoxes boxes;
    dlg.RunTest();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text, "No address is selected");
    EXPECT_EQ(boxes.asked()[0].title, "Error");
    dlg.nodesBox->setCurrentRow(0);
    EXPECT_TRUE(dlg.runButton->isEnabled());
    dlg.runButton->click();
    EXPECT_STREQ(search.address, "10000000");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The close box during the search aborts it and closes the window once it has stopped; what was found
// is kept and logged as an aborted search, and no address goes back to the caller.
TEST(FindNodesDialog, CloseBoxAbortsAndCloses)
{
    SearchOn search({ "--nodes", "10000000,20000000,30000000,40000000", "--baud", "0" });
    ASSERT_TRUE(search.started);
    tolvexFindDlg& dlg = *search.dlg;
    QObject::connect(dlg.nodesBox->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (dlg.abortButton->isEnabled()) {
            EXPECT_FALSE(dlg.close()); // the close box: the search first stops
            EXPECT_EQ(dlg.abortButton->text(), "Aborting...");
        }
    });
    dlg.show();
    QElapsedTimer t;
    t.start();
    while (dlg.isVisible() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(search.address[0], '\0');
    EXPECT_EQ(listed(dlg), QStringList { "10000000" });
    EXPECT_EQ(search.log.entries("Node search on COM1 aborted: 1 node(s) found (10000000)").size(), 1);
}

// A noisy line is not an empty bus. An answer that came but could not be read is asked for again (as a
// bus command is sent again), so on a line that garbles three answers in ten every node is found; when
// none can be read the list stays empty, but the window and the log say how many answers were
// unreadable instead of passing the line off as a bus without nodes.
TEST(FindNodesDialog, ANoisyLineIsNotAnEmptyBus)
{
    struct Case {
        const char* corrupt;
        QStringList nodes;
    } cases[] = {
        { "30", { "16000101", "17000202", "18000303", "19000404" } },
        { "100", {} },
    };
    for (const auto& c : cases) {
        SearchOn search({ "--count", "4", "--corrupt", c.corrupt, "--seed", "5", "--baud", "0" });
        ASSERT_TRUE(search.started);
        tolvexFindDlg& dlg = *search.dlg;
        runUntilDone(dlg);
        EXPECT_EQ(listed(dlg), c.nodes) << c.corrupt;
        const int unreadable = dlg.Search().unreadable;
        EXPECT_GT(unreadable, 0) << c.corrupt;
        EXPECT_EQ(dlg.windowTitle(), "Node Search Done") << c.corrupt;
        EXPECT_EQ(dlg.rangeCtrl->text(), "Done. " + unreadableNote(unreadable)) << c.corrupt;
        const QStringList entries = search.log.entries("Node search on COM1: ");
        ASSERT_EQ(entries.size(), 1) << c.corrupt;
        EXPECT_TRUE(entries[0].endsWith(" s. " + unreadableNote(unreadable))) << entries[0].toStdString();
        EXPECT_TRUE(entries[0].contains("  error  ")) << entries[0].toStdString();
    }
}

// A port that does not open runs no search and does not hang, and says why nothing is listed.
TEST(FindNodesDialog, PortThatDoesNotOpen)
{
    TestPorts::Install({ { 1, "/nonexistent/tty" } });
    rt::ScriptedMessageBoxes boxes;
    LogFile log;
    char address[20];
    tolvexFindDlg dlg(nullptr, 1, address, int(sizeof address));
    EXPECT_FALSE(runUntilDone(dlg, 5000));
    EXPECT_EQ(dlg.rangeCtrl->text(), "Stopped: the port did not open.");
    EXPECT_EQ(dlg.windowTitle(), "Node Search Stopped");
    EXPECT_EQ(
        log.entries("Node search on COM1 could not start: the port did not open: 0 node(s) found in ").size(),
        1);
    EXPECT_EQ(dlg.nodesBox->count(), 0);
    EXPECT_EQ(dlg.Search().tries, 0);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Invalid Comm Handle");
    SetPortMapping(nullptr);
}

// The cabinet dies or falls silent after two of its four nodes are listed: the search stops there,
// says so in its window and in the log (with what it found and how far it got), and does not pass the
// two off as the whole bus.
TEST(FindNodesDialog, ALineThatDiesMidSearch)
{
    struct Case {
        const char* name;
        bool kill;
        const char* status;
        const char* logged;
    } cases[] = {
        { "killed", true, "Stopped: the port failed.", "Node search on COM1 stopped: the port failed: " },
        { "silent", false, "Stopped: no answer on the line.",
            "Node search on COM1 stopped: no answer on the line any more: " },
    };
    for (const auto& c : cases) {
        SearchOn search({ "--count", "4", "--baud", "0" }); // 16000101 17000202 18000303 19000404
        ASSERT_TRUE(search.started);
        tolvexFindDlg& dlg = *search.dlg;
        QObject::connect(dlg.nodesBox->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (dlg.nodesBox->count() == 2) {
                EXPECT_TRUE(c.kill ? search.sim.Kill() : search.sim.Silence()) << c.name;
            }
        });
        EXPECT_FALSE(runUntilDone(dlg, 60000)) << c.name;
        EXPECT_EQ(dlg.rangeCtrl->text(), c.status) << c.name;
        EXPECT_EQ(dlg.windowTitle(), "Node Search Stopped") << c.name;
        EXPECT_EQ(listed(dlg), (QStringList { "16000101", "17000202" })) << c.name;
        EXPECT_EQ(dlg.abortButton->text(), "Close") << c.name;
        const QStringList entries = search.log.entries(c.logged);
        ASSERT_EQ(entries.size(), 1) << c.name;
        EXPECT_TRUE(entries[0].contains("  error  ")) << entries[0].toStdString();
        EXPECT_TRUE(entries[0].contains("2 node(s) found (16000101 17000202), addresses 00000000 to 17"))
            << entries[0].toStdString();
    }
}

// A search that runs to its end logs what it found, the range it covered and how long it took.
TEST(FindNodesDialog, LogsTheResult)
{
    SearchOn search({ "--nodes", "16000101,2a000606", "--baud", "0" });
    ASSERT_TRUE(search.started);
    ASSERT_TRUE(runUntilDone(*search.dlg));
    const QStringList entries
        = search.log.entries("Node search on COM1: 2 node(s) found (16000101 2a000606), "
                             "addresses 00000000 to ffffffff searched in ");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains("  tolvex::findNodes  statusLog  message  ")) << entries[0].toStdString();
}

} // namespace
