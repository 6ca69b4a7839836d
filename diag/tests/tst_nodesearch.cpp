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

// The line goes quiet once the first node is listed: from then on every try times out (or finds the
// port failed). The search stops where it was and keeps the node it found; a line that never answered
// is an empty bus, and a short silence is only a bad moment.
TEST(NodeSearch, ADeadLineStopsTheSearch)
{
    constexpr int kForEver = -1;
    struct Case {
        const char* name;
        std::size_t silentAfterNodes;
        int silentTries;
        TryResult silence;
        NodeSearch::Line line;
        std::vector<std::uint32_t> found;
    } cases[] = {
        { "goes dead", 1, kForEver, TryResult::TimedOut, NodeSearch::Line::Dead, { 0x10 } },
        { "port fails", 1, 1, TryResult::PortFailed, NodeSearch::Line::PortFailed, { 0x10 } },
        { "silent from the start", 0, kForEver, TryResult::TimedOut, NodeSearch::Line::Alive, {} },
        { "a short silence", 1, NodeSearch::kSilentTriesForDeadLine - 1, TryResult::TimedOut,
            NodeSearch::Line::Alive, { 0x10, 0x20000000, 0x90000000 } },
    };
    for (const auto& c : cases) {
        Oracle o({ 0x10, 0x20000000, 0x90000000 });
        auto inner = o.search.tryRange;
        int silentSoFar = 0, triesAfter = 0;
        o.search.tryRange = [&](std::uint32_t low, std::uint32_t high) {
            if (o.found.size() < c.silentAfterNodes)
                return inner(low, high);
            ++triesAfter;
            if (c.silentTries != kForEver && silentSoFar >= c.silentTries)
                return inner(low, high);
            ++silentSoFar;
            return c.silence;
        };
        o.search.find(0, 0xFFFFFFFF);
        EXPECT_EQ(o.search.line, c.line) << c.name;
        EXPECT_EQ(o.found, c.found) << c.name;
        if (c.line == NodeSearch::Line::Dead) {
            EXPECT_EQ(triesAfter, NodeSearch::kSilentTriesForDeadLine) << c.name;
            EXPECT_GE(o.search.searchedTo(false), 0x10u) << c.name;
            EXPECT_LT(o.search.searchedTo(false), 0x20000000u) << c.name;
        }
    }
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
