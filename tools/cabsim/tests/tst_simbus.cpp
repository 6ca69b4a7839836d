#include "tools/cabsim/SimBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace cabsim;
using namespace kivwin::wire;

namespace {

std::vector<Emission> send(SimBus& bus, const std::vector<std::uint8_t>& bytes, std::int64_t now = 0)
{
    return bus.Feed(bytes.data(), bytes.size(), now);
}

TEST(SimBus, RangePingsEchoThenAnswer)
{
    SimBus bus({ 0x00000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x16000101 }, {}, 4800, 1);
    bus.Find(0x16000101)->silent = true;
    struct Case {
        std::uint32_t low, high;
        std::uint8_t answer;
    } cases[] = {
        { 0, 0, 0x00 },
        { 1, 0x7FFFFFFE, 0xFF }, // the silent node does not answer
        { 0x7FFFFFFF, 0x80000000, 0x00 },
        { 0x80000001, 0xFFFFFFFE, 0xFF },
        { 0xFFFFFFFF, 0xFFFFFFFF, 0x00 },
    };
    for (const auto& c : cases) {
        const auto ping = EncodePing(c.low, c.high);
        const auto out = send(bus, ping, 1000000);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].bytes.size(), kPingReplySize);
        EXPECT_TRUE(std::equal(ping.begin(), ping.end(), out[0].bytes.begin()));
        EXPECT_EQ(out[0].bytes[17], c.answer) << std::hex << c.low << "-" << c.high;
    }
    // Line timing: 17 bytes heard, 18 bytes back, at 4800 baud.
    const auto out = send(bus, EncodePing(0, 0), 10000000);
    EXPECT_EQ(out[0].dueUs, 10000000 + WireMicros(17) + WireMicros(18));
}

TEST(SimBus, NodesActOnceAndReport)
{
    SimBus bus({ 0x16000001, 0x19000002, 0x2a000003 }, {}, 0, 1);
    auto cmd = [&](std::uint8_t seq, std::uint8_t code, std::uint32_t a, std::vector<std::uint8_t> p) {
        return send(bus, Encode(Frame { seq, code, a, std::move(p) }));
    };
    auto decode = [](const Emission& e) {
        Decoder d;
        d.Feed(e.bytes.data(), e.bytes.size());
        Frame f;
        Ping p;
        EXPECT_EQ(d.Next(f, p), Decoder::Kind::Bus);
        return f;
    };
    const std::vector<std::uint8_t> pulse { 2, 0, 3, 0, 0x58, 0x02, 0xF4, 0x01 };
    EXPECT_EQ(decode(cmd(1, Pulse, 0x16000001, pulse)[0]).code, Ack);
    EXPECT_EQ(decode(cmd(1, Pulse, 0x16000001, pulse)[0]).code, Ack); // repeat: answered, not done again
    EXPECT_EQ(bus.Find(0x16000001)->pulses[1], 3u);
    EXPECT_EQ(decode(cmd(2, Pulse, 0x16000001, { 9, 0, 1, 0, 0, 0, 0, 0 })[0]).code, Nak); // 8 outputs only

    // A door node with an open connection reports the door and the stock change after a pulse.
    cmd(3, Open, 0x19000002, {});
    const auto out = cmd(4, Pulse, 0x19000002, { 1, 0, 1, 0, 0, 0, 0, 0 });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(decode(out[1]).code, InvReport);
    EXPECT_EQ(decode(out[2]).code, RegReport);
    const Frame value = decode(cmd(5, RegRead, 0x19000002, { 0, 0 })[0]);
    EXPECT_EQ(value.code, RegValue);
    EXPECT_EQ(GetU32(&value.payload[2]), 1u);

    // Registers: 80 of each kind; static general 0-8 describe the node.
    EXPECT_EQ(GetU32(&decode(cmd(6, RegRead, 0x2a000003, { 8, RegGeneral | RegStatic })[0]).payload[2]), 8u);
    EXPECT_EQ(decode(cmd(7, RegRead, 0x2a000003, { 80, 0 })[0]).code, Nak);
    // The older SIA set counts drawers from 1: drawer byte 1 is drawer 0.
    EXPECT_EQ(decode(cmd(8, Sia, 0x2a000003, { std::uint8_t(SiaKind::Open), 1, 1, 0 })[0]).code, Ack);
    EXPECT_EQ(bus.Find(0x2a000003)->drawerOpen[0], 1);
    // Address 0 reaches every node and nobody answers.
    EXPECT_TRUE(cmd(9, SetTransMode, 0, { 2, 0, 0, 0 }).empty());
    EXPECT_EQ(bus.Find(0x16000001)->transMode, 2u);
}

TEST(SimBus, FaultsFollowTheirPercentages)
{
    Faults f;
    f.dropPct = 20;
    f.corruptPct = 30;
    SimBus bus({ 0x10000000 }, f, 0, 7);
    int answered = 0, damaged = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto out = send(bus, EncodePing(0, 0xFFFFFFFF));
        if (out.empty())
            continue;
        ++answered;
        if (!std::equal(out[0].bytes.begin(), out[0].bytes.begin() + 17, EncodePing(0, 0xFFFFFFFF).begin())
            || out[0].bytes[17] != 0)
            ++damaged;
    }
    EXPECT_NEAR(answered, 800, 60);
    EXPECT_NEAR(damaged, 240, 60);
}

// The answers to each ping, and to each repeat of it, meet the same faults whichever order the pings
// come in: a slow machine that asks in another order (a try more here, one less there) still meets
// the line the seed describes.
TEST(SimBus, FaultsDoNotDependOnTheOrderOfTheQuestions)
{
    Faults f;
    f.dropPct = 20;
    f.corruptPct = 30;
    f.negativePct = 20;
    f.slowPct = 20;
    f.slowMs = 300;
    auto answers = [&f](const std::vector<std::uint32_t>& order) {
        SimBus bus({ 0x10000000 }, f, 0, 7);
        std::map<std::pair<std::uint32_t, int>, std::vector<std::uint8_t>> out; // (range end, repeat)
        std::map<std::uint32_t, int> repeats;
        std::int64_t now = 0;
        for (std::uint32_t high : order) {
            now += 1000000; // the line is free again
            const auto e = send(bus, EncodePing(0x10000000, high), now);
            std::vector<std::uint8_t> seen = e.empty() ? std::vector<std::uint8_t> {} : e[0].bytes;
            if (!e.empty() && e[0].dueUs - now > 100000)
                seen.push_back(0xEE); // slowed down
            out[{ high, repeats[high]++ }] = seen;
        }
        return out;
    };
    std::vector<std::uint32_t> order;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (std::uint32_t high = 0x10000000; high < 0x10000040; ++high)
            order.push_back(high);
    const auto forward = answers(order);
    std::reverse(order.begin(), order.end());
    const auto backward = answers(order);
    int differing = 0;
    for (const auto& [question, answer] : forward)
        differing += backward.at(question) == answer ? 0 : 1;
    EXPECT_EQ(differing, 0) << "of " << forward.size() << " answers";
}

} // namespace
