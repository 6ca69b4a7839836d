// The bus stack against the simulated cabinet on a pseudo-terminal, with a faulty line.
#include "platform/kivwin/KivManager.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <map>
#include <memory>

using namespace kivwin;

namespace {

// Each id maps to how many terminal callbacks its command received; the first test expects exactly
// one per id.
std::map<int, int> g_endings; // terminal callbacks per command id
int g_nextId = 0;

// Each command carries a unique id from g_nextId so its endings can be counted in g_endings.
struct Pulse : KivPulseOutputCommand {
    Pulse(std::uint32_t address, std::uint32_t position, std::uint32_t timeoutMs)
        : KivPulseOutputCommand(address, -1, timeoutMs)
        , id(++g_nextId)
    {
        this->position = position;
    }
    int id;
};

struct Reg : KivRegisterPosition {
    Reg(std::uint32_t address, std::uint8_t position, bool general, bool isStatic, bool set,
        std::uint32_t timeoutMs)
        : KivRegisterPosition(address, position, general, isStatic, set, 7, timeoutMs)
        , id(++g_nextId)
    {
    }
    int id;
};

struct Output : KivOutputControllerApp {
    explicit Output(KivManager* m)
        : buslog::DLogger(4, "test::outCtl")
        , KivOutputControllerApp(m, nullptr)
    {
    }
    void CommandCompleted(const KivOutCtlCommand& c) override { end(c, completed); }
    void CommandFailed(const KivOutCtlCommand& c, const buslog::LogMessage&) override { end(c, failed); }
    void CommandTimedOut(const KivOutCtlCommand& c) override { end(c, timedOut); }
    // Casts to Pulse, so every command enqueued on this layer must be a Pulse.
    void end(const KivOutCtlCommand& c, int& counter)
    {
        ++g_endings[static_cast<const Pulse&>(c).id];
        ++counter;
    }
    int completed = 0, failed = 0, timedOut = 0;
};

struct Registers : KivRegisterManagerApp {
    explicit Registers(KivManager* m)
        : buslog::DLogger(5, "test::regMan")
        , KivRegisterManagerApp(m)
    {
    }
    void CommandCompleted(const KivRegisterPosition& c) override { end(c, completed); }
    void CommandFailed(const KivRegisterPosition& c, const buslog::LogMessage&) override { end(c, failed); }
    void CommandTimedOut(const KivRegisterPosition& c) override { end(c, timedOut); }
    void CommandImmediate(const KivRegisterPosition& c) override { end(c, immediate); }
    void HandleUnexpectedEvent(const KivRegisterPosition&) override { ++reports; }
    void end(const KivRegisterPosition& c, int& counter)
    {
        ++g_endings[static_cast<const Reg&>(c).id];
        ++counter;
        // Records the value of each read of the door node's register 0, in the order the reads
        // end.
        if (c.address == 0x19000002 && c.position == 0 && !c.setValue)
            doorValues.push_back(c.value);
    }
    int completed = 0, failed = 0, timedOut = 0, immediate = 0, reports = 0;
    std::vector<std::uint32_t> doorValues;
};

struct Connections : KivConnectionManagerApp {
    explicit Connections(KivManager* m)
        : buslog::DLogger(2, "test::conMan")
        , KivConnectionManagerApp(m)
    {
    }
    void ConnectionOpened(std::uint32_t) override { ++opened; }
    int opened = 0;
};

// Pumps the event loop in slices of up to 5 ms until done holds or ms have passed, then answers
// done once more, so a condition met on the last slice still counts.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

class CabsimBus : public ::testing::TestWithParam<QStringList> { };

TEST_P(CabsimBus, EveryCommandEndsExactlyOnce)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start(
        QStringList { "--nodes", "16000001,19000002,2a000003", "--silent", "17000009", "--baud", "0" }
        + GetParam()));
    const std::string device = sim.path.toStdString();
    // Only port 3 resolves to the cabinet's pseudo-terminal; every other port gets an empty path.
    KivManager::SetPortResolver([device](int port) { return port == 3 ? device : std::string(); });
    g_endings.clear();

    std::shared_ptr<KivManager> owner = KivManager::GetOrCreateManager(nullptr, 3);
    KivManager* manager = owner.get();
    Connections con(manager);
    Output out(manager);
    Registers regs(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&con));
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    ASSERT_TRUE(manager->AddApplicationLayer(&regs));

    // Opening the door node lets it send reports, since the simulated node only reports while
    // connected.
    con.OpenConnection(0x19000002);
    constexpr int kCommands = 60;
    int sent = 0;
    for (int i = 0; i < kCommands; ++i) {
        // Every tenth pulse (i % 10 == 9) goes to the silent node and must time out; the register
        // reads cycle over positions 0 to 79 of the SIA node.
        out.Enqueue(std::make_unique<Pulse>(i % 10 == 9 ? 0x17000009 : 0x16000001, 1 + i % 8, 1500));
        regs.Enqueue(std::make_unique<Reg>(0x2a000003, std::uint8_t(i % 80), true, true, false, 1500));
        sent += 2;
    }
    // A generous limit covers the faulty runs, where dropped and corrupted answers are retried or
    // time out at 1500 ms.
    ASSERT_TRUE(waitFor([&] { return out.IsIdle() && regs.IsIdle() && con.IsIdle(); }, 60000));
    // The door node: closed, its lock pulsed, then open.
    regs.Enqueue(std::make_unique<Reg>(0x19000002, 0, false, false, false, 5000));
    ASSERT_TRUE(waitFor([&] { return regs.IsIdle(); }, 10000));
    out.Enqueue(std::make_unique<Pulse>(0x19000002, 1, 5000));
    ASSERT_TRUE(waitFor([&] { return out.IsIdle(); }, 10000));
    regs.Enqueue(std::make_unique<Reg>(0x19000002, 0, false, false, false, 5000));
    // A write to address 0 goes to every node; it is expected to end as the single immediate
    // completion.
    regs.Enqueue(std::make_unique<Reg>(0, 1, true, false, true, 5000)); // every node
    sent += 4;
    ASSERT_TRUE(waitFor([&] { return out.IsIdle() && regs.IsIdle(); }, 20000));
    EXPECT_EQ(int(g_endings.size()), sent); // every command ended ...
    for (const auto& [cmd, n] : g_endings)
        EXPECT_EQ(n, 1); // ... exactly once
    // 60 pulses plus the door pulse make 61.
    EXPECT_EQ(out.completed + out.failed + out.timedOut, kCommands + 1);
    // 60 / 10 = 6 pulses went to the silent node.
    EXPECT_EQ(out.timedOut, kCommands / 10); // the silent node never answers
    EXPECT_EQ(out.failed, 0);
    // 60 register reads plus the two door reads.
    EXPECT_EQ(regs.completed, kCommands + 2);
    EXPECT_EQ(regs.immediate, 1);
    EXPECT_EQ(con.opened, 1);
    EXPECT_EQ(regs.doorValues, (std::vector<std::uint32_t> { 0, 1 }));
    EXPECT_GE(regs.reports, 1); // the door node reported the door on its own

    for (KivApplicationLayer* l : std::initializer_list<KivApplicationLayer*> { &con, &out, &regs })
        manager->RemoveApplicationLayer(l);
    owner.reset();
    // Removing the layers and dropping the last owner must release the port's manager.
    EXPECT_EQ(KivManager::ReferenceCount(3), 0);
}

// One clean line and two faulty ones with fixed seeds, so each run meets the same faults.
INSTANTIATE_TEST_SUITE_P(Line, CabsimBus,
    ::testing::Values(QStringList {}, QStringList { "--corrupt", "5", "--drop", "2", "--seed", "11" },
        QStringList { "--corrupt", "5", "--drop", "2", "--slow", "3", "--slow-ms", "350", "--seed", "5" }),
    [](const auto& param) {
        return std::string(param.index == 0 ? "Clean" : param.index == 1 ? "Faulty" : "FaultyAndSlow");
    });

// A silenced line answers nothing, not even the nodes it had answered a moment before; once it
// speaks again the same commands complete.
TEST(CabsimLine, FallsSilentAndSpeaksAgain)
{
    CabsimProcess sim;
    // A single node answering at once, so a timeout can only come from the silenced line.
    ASSERT_TRUE(sim.Start({ "--nodes", "16000001", "--baud", "0" }));
    const std::string device = sim.path.toStdString();
    KivManager::SetPortResolver([device](int port) { return port == 3 ? device : std::string(); });
    std::shared_ptr<KivManager> owner = KivManager::GetOrCreateManager(nullptr, 3);
    Output out(owner.get());
    ASSERT_TRUE(owner->AddApplicationLayer(&out));
    auto pulse = [&] {
        out.Enqueue(std::make_unique<Pulse>(0x16000001, 1, 1500));
        return waitFor([&] { return out.IsIdle(); }, 10000);
    };
    ASSERT_TRUE(pulse());
    EXPECT_EQ(out.completed, 1);
    ASSERT_TRUE(sim.Silence());
    // The pulse still ends, by timing out after 1500 ms, so waiting for idle succeeds.
    ASSERT_TRUE(pulse());
    EXPECT_EQ(out.timedOut, 1);
    ASSERT_TRUE(sim.Speak());
    ASSERT_TRUE(pulse());
    EXPECT_EQ(out.completed, 2);
    EXPECT_EQ(out.failed, 0);
    owner->RemoveApplicationLayer(&out);
    owner.reset();
    // Clears the resolver so later tests do not open this terminal's path.
    KivManager::SetPortResolver({});
}

} // namespace
