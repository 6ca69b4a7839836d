#pragma once
// SimBus: the simulated cabinet's line. It hears the master's bytes, lets every node act on the frames
// meant for it, answers range pings (the echo of the 17 ping bytes, then 0x00 when a node's address is
// in the range, 0xFF when none is) and says when each answer is due on the line, so the program can
// keep 4800 baud timing on a pseudo-terminal. Faults are drawn per answer from the given percentages,
// from the seed, the bytes heard and how often those bytes were heard before: a run meets the same
// faults however fast the machine is, where one running sequence would hand each answer the faults of
// whichever answer happened to come first.

#include "tools/cabsim/SimNode.h"

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace cabsim {

struct Faults {
    int dropPct = 0; // the answer is lost (a command is still carried out)
    int corruptPct = 0; // one bit of the answer is flipped on the line
    int slowPct = 0; // the answer comes slowMs late
    int slowMs = 400;
    int negativePct = 0; // a range ping is answered "no node" although one is in range
};

struct Emission {
    std::int64_t dueUs = 0; // when the last byte has arrived at the master
    std::vector<std::uint8_t> bytes;
};

class SimBus {
public:
    // baud 0 answers at once (no line timing).
    SimBus(std::vector<std::uint32_t> addresses, Faults faults, int baud, unsigned seed);

    // Bytes from the master heard at nowUs; returns what the line carries back, in order.
    std::vector<Emission> Feed(const std::uint8_t* data, std::size_t size, std::int64_t nowUs);

    SimNode* Find(std::uint32_t address);
    std::map<std::uint32_t, SimNode>& Nodes() { return m_nodes; }
    int pings = 0, frames = 0, dropped = 0, corrupted = 0, slowed = 0;

private:
    std::int64_t WireUs(std::size_t bytes) const;
    // The draws for the answers to these bytes, heard once more.
    std::mt19937 DrawsFor(const std::vector<std::uint8_t>& heard);
    void Emit(std::vector<Emission>& out, std::vector<std::uint8_t> bytes, std::int64_t readyUs,
        std::mt19937& draws);

    std::map<std::uint32_t, SimNode> m_nodes;
    Faults m_faults;
    int m_baud;
    unsigned m_seed;
    std::map<std::vector<std::uint8_t>, std::uint32_t> m_heard; // how often each was heard
    kivwin::wire::Decoder m_decoder { true };
    std::int64_t m_lineFreeUs = 0;
};

} // namespace cabsim
