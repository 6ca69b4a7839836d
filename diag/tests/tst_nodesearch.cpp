#include "diag/nodesearch.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct Oracle {
    std::set<std::uint32_t> nodes;
    std::vector<std::uint32_t> found;
    NodeSearch search;
    bool abort = false;

    explicit Oracle(std::set<std::uint32_t> n)
        : nodes(std::move(n))
    {
        search.abortFlag = &abort;
        search.addNode = [this](std::uint32_t a) { found.push_back(a); };
        search.tryRange = [this](std::uint32_t low, std::uint32_t high) {
            auto it = nodes.lower_bound(low);
            return it != nodes.end() && *it <= high ? TryResult::Positive : TryResult::Negative;
        };
    }
};

TEST(NodeSearch, FindsEachNodeOnceInAscendingOrder)
{
    const std::vector<std::set<std::uint32_t>> layouts = {
        {},
        { 0x00000000 },
        { 0x7FFFFFFF, 0x80000000 }, // the two halves' shared middle and its neighbour
        { 0x00000000, 0x00000001, 0x00000002, 0xFFFFFFFE },
        { 0x16000101, 0x17000202, 0x18000303, 0x19000404, 0x3a000505, 0x2a000606, 0x1a000707, 0x16000808 },
    };
    for (const auto& nodes : layouts) {
        Oracle o(nodes);
        o.search.find(0, 0xFFFFFFFF);
        EXPECT_EQ(o.found, std::vector<std::uint32_t>(nodes.begin(), nodes.end()));
    }
    // The right end of the whole space is never tested.
    Oracle top({ 0xFFFFFFFF, 5 });
    top.search.find(0, 0xFFFFFFFF);
    EXPECT_EQ(top.found, std::vector<std::uint32_t> { 5 });
    // An empty bus costs the two first-level pings, three tries each.
    Oracle empty({});
    empty.search.find(0, 0xFFFFFFFF);
    EXPECT_EQ(empty.search.pings, 2);
    EXPECT_EQ(empty.search.tries, 6);
}

TEST(NodeSearch, TriesAndTimeOutsDecideARange)
{
    struct Case {
        std::vector<TryResult> answers;
        bool positive;
        int tries;
    } cases[] = {
        { { TryResult::Positive, TryResult::Positive, TryResult::Positive }, true, 3 },
        { { TryResult::Negative, TryResult::Positive, TryResult::Positive, TryResult::Positive }, true, 4 },
        { { TryResult::TimedOut, TryResult::TimedOut, TryResult::TimedOut }, false, 3 },
        // a time-out costs a positive: one more is needed
        { { TryResult::Positive, TryResult::TimedOut, TryResult::Positive, TryResult::Positive,
              TryResult::Positive },
            true, 5 },
        // never three in a row: the range ends as negative after the cap
        { { TryResult::TimedOut, TryResult::TimedOut, TryResult::Positive }, false,
            NodeSearch::kMaxTriesPerRange },
    };
    for (const auto& c : cases) {
        NodeSearch s;
        std::size_t i = 0;
        s.tryRange = [&](std::uint32_t, std::uint32_t) { return c.answers[i++ % c.answers.size()]; };
        EXPECT_EQ(s.ping(1, 2), c.positive);
        EXPECT_EQ(s.tries, c.tries);
    }
}

TEST(NodeSearch, AbortStopsInsideARangeAndKeepsWhatWasFound)
{
    Oracle o({ 0x10, 0x20000000, 0x90000000 });
    int tries = 0;
    auto inner = o.search.tryRange;
    o.search.tryRange = [&](std::uint32_t low, std::uint32_t high) {
        if (o.found.size() == 1 && ++tries == 2)
            o.abort = true;
        return inner(low, high);
    };
    o.search.find(0, 0xFFFFFFFF);
    EXPECT_EQ(o.found, std::vector<std::uint32_t> { 0x10 });
    EXPECT_EQ(tries, 2);
}

} // namespace

namespace {

TEST(PingReply, LateRepliesToOtherPingsAreSkipped)
{
    const auto ping = kivwin::wire::EncodePing(0x10, 0x1f);
    const auto other = kivwin::wire::EncodePing(0x20, 0x2f);
    struct Case {
        std::vector<std::uint8_t> bytes;
        kivwin::wire::PingAnswer answer;
        int left;
    } cases[] = {
        { {}, kivwin::wire::PingAnswer::Pending, 0 },
        { { ping.begin(), ping.end() }, kivwin::wire::PingAnswer::Pending, 17 },
        { { 0x33, 0x01, 0x00 }, kivwin::wire::PingAnswer::Pending, 2 }, // noise, then what may be our echo
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> buf = c.bytes;
        buf.resize(64);
        int size = int(c.bytes.size());
        EXPECT_EQ(TakePingReply(ping.data(), buf.data(), size), c.answer);
        EXPECT_EQ(size, c.left);
    }
    // A late negative answer to another range, then ours (positive).
    std::vector<std::uint8_t> buf(other.begin(), other.end());
    buf.push_back(0xFF);
    buf.insert(buf.end(), ping.begin(), ping.end());
    buf.push_back(0x00);
    int size = int(buf.size());
    EXPECT_EQ(TakePingReply(ping.data(), buf.data(), size), kivwin::wire::PingAnswer::Positive);
    EXPECT_EQ(size, 18);
    // Our echo with its answer byte not zero: negative.
    buf.assign(ping.begin(), ping.end());
    buf.push_back(0x7F);
    size = 18;
    EXPECT_EQ(TakePingReply(ping.data(), buf.data(), size), kivwin::wire::PingAnswer::Negative);
}

} // namespace
