#include "platform/kivwin/KivManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kivwin;

namespace {

std::int64_t g_now = 0;
int g_liveCommands = 0;
int g_portsOpened = 0;

class FakeTransport : public KivTransport {
public:
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        decoder.Feed(data, size);
        wire::Frame f;
        wire::Ping p;
        while (decoder.Next(f, p) == wire::Decoder::Kind::Bus)
            sent.push_back(f);
        return writable;
    }
    void Answer(const wire::Frame& f, bool corrupt = false)
    {
        auto bytes = wire::Encode(f);
        if (corrupt)
            bytes.back() ^= 0x40;
        Deliver(bytes.data(), bytes.size());
    }
    void Reply(std::uint8_t code, std::vector<std::uint8_t> payload = {}, bool corrupt = false)
    {
        const wire::Frame& last = sent.back();
        Answer(wire::Frame { last.seq, code, last.address, std::move(payload) }, corrupt);
    }
    wire::Decoder decoder;
    std::vector<wire::Frame> sent;
    bool writable = true;
};

FakeTransport* g_transport = nullptr;

struct CountedPulse : KivPulseOutputCommand {
    CountedPulse(std::uint32_t address)
        : KivPulseOutputCommand(address, -1, 1000)
    {
        ++g_liveCommands;
    }
    ~CountedPulse() override { --g_liveCommands; }
};

struct CountedRegister : KivRegisterPosition {
    CountedRegister(std::uint32_t address, bool set)
        : KivRegisterPosition(address, 3, true, false, set, 0x1234, 1000)
    {
        ++g_liveCommands;
    }
    ~CountedRegister() override { --g_liveCommands; }
};

class Output : public KivOutputControllerApp {
public:
    explicit Output(KivManager* m)
        : buslog::DLogger(4, "test::outCtl")
        , KivOutputControllerApp(m, nullptr)
    {
    }
    void CommandCompleted(const KivOutCtlCommand&) override { log += "C"; }
    void CommandFailed(const KivOutCtlCommand&, const buslog::LogMessage& r) override
    {
        log += "F";
        reason = r.message;
        reasonId = r.id;
    }
    void CommandTimedOut(const KivOutCtlCommand&) override { log += "T"; }
    std::string log, reason;
    unsigned reasonId = 0;
};

class Registers : public KivRegisterManagerApp {
public:
    explicit Registers(KivManager* m)
        : buslog::DLogger(5, "test::regMan")
        , KivRegisterManagerApp(m)
    {
    }
    void CommandCompleted(const KivRegisterPosition& c) override
    {
        log += "C";
        value = c.value;
    }
    void CommandFailed(const KivRegisterPosition&, const buslog::LogMessage&) override { log += "F"; }
    void CommandTimedOut(const KivRegisterPosition&) override { log += "T"; }
    void CommandImmediate(const KivRegisterPosition&) override { log += "I"; }
    void HandleUnexpectedEvent(const KivRegisterPosition& e) override
    {
        log += "U";
        value = e.value;
    }
    std::string log;
    std::uint32_t value = 0;
};

class Connections : public KivConnectionManagerApp {
public:
    explicit Connections(KivManager* m)
        : buslog::DLogger(2, "test::conMan")
        , KivConnectionManagerApp(m)
    {
    }
    void ConnectionOpened(std::uint32_t) override { log += "O"; }
    void ConnectionAlreadyOpen(std::uint32_t) override { log += "A"; }
    void ConnectionOpenFailed(std::uint32_t) override { log += "X"; }
    void ConnectionOpenedByOther(std::uint32_t) override { log += "o"; }
    void ConnectionClosed(std::uint32_t) override { log += "c"; }
    void ConnectionFailed(std::uint32_t) override { log += "!"; }
    void NewAddressFound(std::uint32_t a) override
    {
        log += "N";
        found = a;
    }
    void AddressNotFound(std::uint32_t) override { log += "?"; }
    std::string log;
    std::uint32_t found = 0;
};

class KivManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 1000;
        g_liveCommands = 0;
        g_portsOpened = 0;
        KivManager::SetClock([] { return g_now; });
        KivManager::SetTransportFactory([](int port, std::string& error) -> std::unique_ptr<KivTransport> {
            if (port == 9) {
                error = "no such port";
                return nullptr;
            }
            auto t = std::make_unique<FakeTransport>();
            g_transport = t.get();
            ++g_portsOpened;
            return t;
        });
        owner = KivManager::GetOrCreateManager(nullptr, 1);
        manager = owner.get();
    }
    void TearDown() override
    {
        owner.reset();
        EXPECT_EQ(KivManager::ReferenceCount(1), 0);
        EXPECT_EQ(g_liveCommands, 0) << "a command leaked";
        KivManager::SetTransportFactory({});
        KivManager::SetClock({});
    }
    void Advance(std::int64_t ms)
    {
        for (std::int64_t t = 0; t < ms; t += 10) {
            g_now += 10;
            manager->Tick();
        }
    }
    std::shared_ptr<KivManager> owner;
    KivManager* manager = nullptr;
};

TEST_F(KivManagerTest, OneSharedManagerPerPortAndOpenFailure)
{
    auto second = KivManager::GetOrCreateManager(nullptr, 1);
    EXPECT_EQ(second, owner);
    EXPECT_EQ(KivManager::ReferenceCount(1), 2);
    second.reset();
    EXPECT_EQ(KivManager::ReferenceCount(1), 1);
    EXPECT_EQ(KivManager::GetOrCreateManager(nullptr, 1), owner);
    EXPECT_EQ(g_portsOpened, 1);
    EXPECT_EQ(KivManager::ReferenceCount(7), 0); // never opened
    try {
        KivManager::GetOrCreateManager(nullptr, 9);
        FAIL() << "expected a LogMessage";
    } catch (const buslog::LogMessage& m) {
        EXPECT_EQ(m.message, "Could not open COM9 (no such port).");
    }
    EXPECT_EQ(KivManager::ReferenceCount(9), 0);

    Output layer(manager);
    EXPECT_FALSE(manager->AddApplicationLayer(nullptr));
    EXPECT_TRUE(manager->AddApplicationLayer(&layer));
    EXPECT_FALSE(manager->AddApplicationLayer(&layer));
    manager->RemoveApplicationLayer(nullptr);
    manager->RemoveApplicationLayer(&layer);
    manager->RemoveApplicationLayer(&layer);
}

// Each outcome ends the command in exactly one callback; IsIdle follows the queue.
TEST_F(KivManagerTest, ExactlyOneTerminalCallbackPerOutputCommand)
{
    Output out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    EXPECT_TRUE(out.IsIdle());
    for (int i = 0; i < 4; ++i)
        out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    EXPECT_FALSE(out.IsIdle());
    ASSERT_EQ(g_transport->sent.size(), 1u); // one transaction on the line at a time

    g_transport->Reply(wire::Ack); // 1: completed
    g_transport->Answer(g_transport->sent[0] /* echo of command 1 */); // not a reply: ignored
    g_transport->Answer(
        wire::Frame { g_transport->sent[0].seq, wire::Ack, 0x16000001, {} }); // stale: ignored
    g_transport->Reply(wire::Nak, { std::uint8_t(wire::NakReason::Jammed) }); // 2: failed
    Advance(KivManager::TryWindowMs(18) + 10); // 3: a try is lost ...
    EXPECT_EQ(g_transport->sent.size(), 4u); // ... and sent again, same sequence
    EXPECT_EQ(g_transport->sent[2].seq, g_transport->sent[3].seq);
    g_transport->Reply(wire::Ack, {}, true); // corrupted answer: not taken
    g_transport->Reply(wire::Ack); // 3: completed
    Advance(2000); // 4: nobody answers
    EXPECT_EQ(out.log, "CFCT");
    EXPECT_EQ(out.reason, "Node 16000001 refused the command: mechanism jammed.");
    EXPECT_TRUE(out.IsIdle());
    Advance(2000);
    EXPECT_EQ(out.log, "CFCT");
    manager->RemoveApplicationLayer(&out);
}

TEST_F(KivManagerTest, RegisterReadsWritesImmediateAndUnsolicitedValues)
{
    Registers regs(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&regs));
    regs.Enqueue(std::make_unique<CountedRegister>(0x2a000001, false));
    EXPECT_EQ(g_transport->sent.back().code, wire::RegRead);
    g_transport->Reply(wire::RegValue, { 3, wire::RegGeneral, 0x78, 0x56, 0x34, 0x12 });
    EXPECT_EQ(regs.value, 0x12345678u);

    regs.Enqueue(std::make_unique<CountedRegister>(0, true)); // every node: nobody answers
    EXPECT_EQ(regs.log, "CI");
    EXPECT_TRUE(regs.IsIdle());

    g_transport->Answer(wire::Frame { 0, wire::RegReport, 0x2a000001, { 5, 0, 9, 1, 0, 0 } });
    EXPECT_EQ(regs.log, "CIU");
    EXPECT_EQ(regs.value, 0x109u);
    manager->RemoveApplicationLayer(&regs);
}

// A layer removed with work queued and running loses it silently; the late reply is ignored and
// the next layer's command goes on the line.
TEST_F(KivManagerTest, RemovingALayerDropsItsCommandsWithoutCallbacks)
{
    Output a(manager);
    Registers b(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&a));
    ASSERT_TRUE(manager->AddApplicationLayer(&b));
    for (int i = 0; i < 3; ++i)
        a.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    EXPECT_EQ(g_liveCommands, 3);
    const auto sentBefore = g_transport->sent.size();
    manager->RemoveApplicationLayer(&a);
    EXPECT_EQ(g_liveCommands, 0);
    EXPECT_TRUE(a.IsIdle());
    g_transport->Reply(wire::Ack); // answer to the dropped running command
    EXPECT_EQ(a.log, "");

    b.Enqueue(std::make_unique<CountedRegister>(0x2a000001, false));
    EXPECT_EQ(g_transport->sent.size(), sentBefore + 1);
    g_transport->Reply(wire::RegValue, { 3, wire::RegGeneral, 1, 0, 0, 0 });
    EXPECT_EQ(b.log, "C");

    // A layer destroyed while still on the stack takes itself off and frees its queue.
    {
        Output c(manager);
        ASSERT_TRUE(manager->AddApplicationLayer(&c));
        c.Enqueue(std::make_unique<CountedPulse>(0x16000001));
        c.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    }
    EXPECT_EQ(g_liveCommands, 0);
    manager->RemoveApplicationLayer(&b);
}

// The last owner letting go ends the manager even with layers still on it: their work goes, and the
// layers no longer reach the manager. A new owner gets a new manager on a freshly opened port.
TEST_F(KivManagerTest, ReleaseWithLayersStillAttached)
{
    Connections con(manager);
    Output out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&con));
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    owner.reset();
    EXPECT_EQ(KivManager::ReferenceCount(1), 0);
    EXPECT_EQ(g_liveCommands, 0);
    EXPECT_EQ(out.manager, nullptr);
    EXPECT_TRUE(out.IsIdle());
    con.CloseConnection(0x16000001); // no manager: already closed, nothing sent
    EXPECT_EQ(con.log, "");
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // kept until the layer goes
    EXPECT_EQ(g_liveCommands, 1);

    owner = KivManager::GetOrCreateManager(nullptr, 1);
    EXPECT_EQ(g_portsOpened, 2);
    EXPECT_EQ(KivManager::ReferenceCount(1), 1);
}

TEST_F(KivManagerTest, ConnectionsAnnouncementsAndLostNodes)
{
    Connections con(manager), other(manager);
    Output out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&con));
    ASSERT_TRUE(manager->AddApplicationLayer(&other));
    ASSERT_TRUE(manager->AddApplicationLayer(&out));

    con.OpenConnection(0x16000001);
    EXPECT_EQ(g_transport->sent.back().code, wire::Open);
    g_transport->Reply(wire::Ack);
    EXPECT_EQ(con.log, "O");
    EXPECT_EQ(other.log, "o");
    con.OpenConnection(0x16000001);
    EXPECT_EQ(con.log, "OA");

    con.OpenConnection(0x17000002); // nobody there
    Advance(KivManager::kConnectTimeoutMs + 20);
    EXPECT_EQ(con.log, "OAX?");

    g_transport->Answer(wire::Frame { 0, wire::Announce, 0x18000003, {} });
    EXPECT_EQ(con.found, 0x18000003u);

    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // the open node stops answering
    Advance(1100);
    EXPECT_EQ(out.log, "T");
    EXPECT_EQ(con.log, "OAX?N!");
    EXPECT_FALSE(manager->IsConnectionOpen(0x16000001));
    for (auto* l : std::initializer_list<KivApplicationLayer*> { &con, &other, &out })
        manager->RemoveApplicationLayer(l);
}

// A callback that runs a nested loop, enqueues more work and even removes its own layer.
TEST_F(KivManagerTest, CallbacksMayReenterTheStack)
{
    struct Reentrant : Output {
        explicit Reentrant(KivManager* m)
            : buslog::DLogger(4, "test::reentrant")
            , Output(m)
        {
        }
        void CommandCompleted(const KivOutCtlCommand& c) override
        {
            Output::CommandCompleted(c);
            liveInCallback.push_back(g_liveCommands);
            if (log.size() == 1) {
                Enqueue(std::make_unique<CountedPulse>(0x16000001));
                g_transport->Reply(wire::Ack); // the answer arrives while we are still in here
            } else {
                manager->RemoveApplicationLayer(this);
            }
        }
        std::vector<int> liveInCallback;
    };
    Reentrant r(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&r));
    r.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    r.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    g_transport->Reply(wire::Ack);
    EXPECT_EQ(r.log, "CC");
    // A command lives until its callback has returned: the first callback sees itself and the queued
    // second; the nested one sees the first still running, itself and the third it enqueued.
    EXPECT_EQ(r.liveInCallback, (std::vector<int> { 2, 3 }));
    EXPECT_EQ(g_liveCommands, 0);
}

// The port goes away: a command whose frame it will not take fails at once, and so does one running
// when it went, at its next try, rather than waiting out its time-out; the failure says the port, not
// the node, failed. A node's own refusal carries no such mark.
TEST_F(KivManagerTest, APortThatGoesAwayFailsTheCommandAtOnce)
{
    Output out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    g_transport->Reply(wire::Nak, { std::uint8_t(wire::NakReason::Jammed) });
    EXPECT_EQ(out.log, "F");
    EXPECT_EQ(out.reasonId, 0u);

    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // on its way when the port goes
    g_transport->writable = false;
    Advance(KivManager::TryWindowMs(18) + 10);
    EXPECT_EQ(out.log, "FF");
    EXPECT_EQ(out.reasonId, kReasonPortFailed);
    EXPECT_EQ(out.reason, "The port did not take the frame.");
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // the port takes nothing
    EXPECT_EQ(out.log, "FFF");
    EXPECT_EQ(out.reasonId, kReasonPortFailed);
    EXPECT_TRUE(out.IsIdle());
    manager->RemoveApplicationLayer(&out);
}

// A try whose answer came but could not be read is sent again, as one whose answer was lost; the
// time-out's callback can tell the two apart by how many tries got an answer it could not read.
TEST_F(KivManagerTest, UnreadableAnswersAreToldAtTheTimeOut)
{
    struct Asking : Output {
        explicit Asking(KivManager* m)
            : buslog::DLogger(4, "test::asking")
            , Output(m)
        {
        }
        void CommandCompleted(const KivOutCtlCommand& c) override
        {
            Output::CommandCompleted(c);
            unreadable.push_back(manager->UnreadableAnswers());
        }
        void CommandTimedOut(const KivOutCtlCommand& c) override
        {
            Output::CommandTimedOut(c);
            unreadable.push_back(manager->UnreadableAnswers());
        }
        std::vector<int> unreadable;
    };
    Asking out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    const std::int64_t tryMs = KivManager::TryWindowMs(18);

    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // every answer garbled
    for (int i = 0; i < 2; ++i) {
        g_transport->Reply(wire::Ack, {}, true);
        Advance(tryMs + 10);
    }
    EXPECT_EQ(g_transport->sent.size(), 3u); // sent again after each
    Advance(1000);
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // no answer at all
    Advance(1100);
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001)); // garbled once, then read
    g_transport->Reply(wire::Ack, {}, true);
    Advance(tryMs + 10);
    g_transport->Reply(wire::Ack);
    EXPECT_EQ(out.log, "TTC");
    EXPECT_EQ(out.unreadable, (std::vector<int> { 2, 0, 1 }));
    manager->RemoveApplicationLayer(&out);
}

// The manager's timer runs only while a transaction is on the line: an idle bus costs no wake-ups.
TEST_F(KivManagerTest, TheTimerRunsOnlyWhileATransactionDoes)
{
    Output out(manager);
    ASSERT_TRUE(manager->AddApplicationLayer(&out));
    EXPECT_FALSE(manager->Ticking());
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    EXPECT_TRUE(manager->Ticking());
    g_transport->Reply(wire::Ack);
    EXPECT_TRUE(manager->Ticking()); // the second is on the line now
    Advance(2000); // and times out
    EXPECT_EQ(out.log, "CT");
    EXPECT_FALSE(manager->Ticking());
    out.Enqueue(std::make_unique<CountedPulse>(0x16000001));
    manager->RemoveApplicationLayer(&out); // its command goes with it
    EXPECT_FALSE(manager->Ticking());
}

} // namespace
