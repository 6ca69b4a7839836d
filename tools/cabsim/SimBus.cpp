/*
 * Simulates the nodes of a serial bus for tests. Feed decodes the bytes written to the line into
 * pings and frames, lets the addressed SimNode act, and returns its replies as timed Emissions.
 * Each reply passes through Emit, which may drop it, flip one bit or delay it as the Faults say,
 * and queues it behind whatever is already on the line. The fault draws are seeded from the bus
 * seed, the bytes and how often those bytes were seen, so the same seed and input repeat a run
 * exactly.
 */
#include "tools/cabsim/SimBus.h"

#include <algorithm>

namespace cabsim {

using namespace kivwin::wire;

SimBus::SimBus(std::vector<std::uint32_t> addresses, Faults faults, int baud, unsigned seed)
    : m_faults(faults)
    , m_baud(baud)
    , m_seed(seed)
{
    for (std::uint32_t a : addresses)
        m_nodes.emplace(a, SimNode(a));
}

SimNode* SimBus::Find(std::uint32_t address)
{
    auto it = m_nodes.find(address);
    return it == m_nodes.end() ? nullptr : &it->second;
}

std::int64_t SimBus::WireUs(std::size_t bytes) const
{
    // Microseconds these bytes take on the line; a baud of zero or below makes the line instant.
    return m_baud <= 0 ? 0 : std::int64_t(bytes) * kBitsPerByte * 1000000 / m_baud;
}

namespace {

bool roll(std::mt19937& draws, int pct)
{
    if (pct <= 0)
        return false;
    // Draws 0..99, so pct 30 fires on 30 of the 100 values, and 100 or more always fires.
    return std::uniform_int_distribution<int>(0, 99)(draws) < pct;
}

} // namespace

std::mt19937 SimBus::DrawsFor(const std::vector<std::uint8_t>& heard)
{
    // The per-bytes counter gives a second sending of identical bytes other draws than the first,
    // while the draws stay fixed for a given seed and history.
    std::vector<std::uint32_t> key { m_seed, m_heard[heard]++ };
    key.insert(key.end(), heard.begin(), heard.end());
    std::seed_seq seq(key.begin(), key.end());
    return std::mt19937(seq);
}

void SimBus::Emit(
    std::vector<Emission>& out, std::vector<std::uint8_t> bytes, std::int64_t readyUs, std::mt19937& draws)
{
    if (roll(draws, m_faults.dropPct)) {
        ++dropped;
        return;
    }
    if (roll(draws, m_faults.corruptPct)) {
        ++corrupted;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(draws);
        bytes[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(draws));
    }
    // A reply cannot start before the line is free, so replies leave one after another and
    // m_lineFreeUs moves to this reply's end.
    std::int64_t start = std::max(readyUs, m_lineFreeUs);
    if (roll(draws, m_faults.slowPct)) {
        ++slowed;
        start += std::int64_t(m_faults.slowMs) * 1000;
    }
    const std::int64_t due = start + WireUs(bytes.size());
    m_lineFreeUs = due;
    out.push_back(Emission { due, std::move(bytes) });
}

std::vector<Emission> SimBus::Feed(const std::uint8_t* data, std::size_t size, std::int64_t nowUs)
{
    std::vector<Emission> out;
    m_decoder.Feed(data, size);
    Frame frame;
    Ping ping;
    for (;;) {
        const auto kind = m_decoder.Next(frame, ping);
        if (kind == Decoder::Kind::None)
            break;
        if (kind == Decoder::Kind::Ping) {
            ++pings;
            // The ping is on the line for its own 17 bytes before anyone can answer.
            const std::int64_t heard = nowUs + WireUs(kPingSize);
            bool inRange = false;
            for (auto& [address, node] : m_nodes)
                if (!node.silent && address >= ping.low && address <= ping.high)
                    inRange = true;
            std::vector<std::uint8_t> reply = EncodePing(ping.low, ping.high);
            std::mt19937 draws = DrawsFor(reply);
            // A fault may turn a positive answer negative, never the reverse.
            if (inRange && roll(draws, m_faults.negativePct))
                inRange = false;
            // The reply echoes the ping's range and adds one verdict byte.
            reply.push_back(inRange ? kPingPositive : kPingNegative);
            Emit(out, std::move(reply), heard, draws);
            continue;
        }
        ++frames;
        const std::int64_t heard = nowUs + WireUs(kHeaderSize + frame.payload.size() + kCheckSize);
        std::vector<Frame> reports;
        const std::vector<std::uint8_t> bytes = Encode(frame);
        std::mt19937 draws = DrawsFor(bytes);
        // Silent nodes act on a broadcast too, and their reports are still emitted.
        if (frame.address == 0) { // every node acts; nobody answers
            for (auto& [address, node] : m_nodes)
                node.Handle(frame, reports);
        } else if (SimNode* node = Find(frame.address); node && !node->silent) {
            Frame answer;
            // Seq 0 never counts as a repeat; a resent command with the same seq and identical
            // bytes gets the stored answer and is not acted on twice.
            if (frame.seq != 0 && frame.seq == node->lastSeq && bytes == node->lastCommand) {
                answer = node->lastAnswer; // a repeat: same answer, no second action
            } else {
                answer = node->Handle(frame, reports);
                node->lastSeq = frame.seq;
                node->lastCommand = bytes;
                node->lastAnswer = answer;
            }
            Emit(out, Encode(answer), heard, draws);
        }
        // Reports follow the answer and share its ready time and draws.
        for (const Frame& r : reports)
            Emit(out, Encode(r), heard, draws);
    }
    return out;
}

} // namespace cabsim
