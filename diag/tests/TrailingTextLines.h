#pragma once
// Script lines with text after the last argument their keyword reads, as stored scripts hold them. A
// script reads each as scripts always have, ignoring that text, and sent() says what then reached the
// nodes; typed in Command Entry the same line is refused as typed-on text and nothing reaches the bus.

#include "tools/cabsim/SimLine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TrailingTextLine {
    const char* setup; // a line run before it, or ""
    const char* line;
    const char* keyword; // Command Entry's refusal names the keyword and the text left over
    const char* leftOver;
    std::function<bool(cabsim::SimCabinet&)> sent;
};

// The nodes the lines name: a sense node at 1f, two output nodes and a SIA dispenser.
inline std::vector<std::uint32_t> TrailingTextNodes()
{
    return { 0x1f, 0x16000101, 0x17000202, 0x2a000606 };
}

inline const std::vector<TrailingTextLine>& TrailingTextLines()
{
    using cabsim::SimCabinet;
    using Pulses = std::vector<std::uint32_t>;
    static const std::vector<TrailingTextLine> lines = {
        // A pair 0 0 ends the reading even if more numbers follow; position 19 changes nothing.
        { "", "inctranscount 1f 1 5 19 7 18 2 0 0 3 3", "INCTRANSCOUNT", "3 3",
            [](SimCabinet& s) {
                std::array<std::uint32_t, 18> counts {};
                counts[0] = 5;
                counts[17] = 2;
                return s.node(0x1f).transCounts == counts;
            } },
        // The bytes end at a word that does not begin with a hexadecimal number.
        { "", "outputraw 1f 01 2 ff zz 3", "OUTPUTRAW", "zz 3",
            [](SimCabinet& s) {
                return s.node(0x1f).lastRaw == std::vector<std::uint8_t> { 0x01, 0x02, 0xFF };
            } },
        // A second command written onto the first: the first goes out with what it read.
        { "", "pulse 16000101 1pulse 17000202 2", "PULSE", "pulse 17000202 2",
            [](SimCabinet& s) {
                return s.node(0x16000101).pulses == Pulses { 1, 0, 0, 0, 0, 0, 0, 0 }
                && s.node(0x17000202).pulses == Pulses { 0, 0, 0, 0 };
            } },
        { "", "pulsewait 16000101 4 2 3", "PULSEWAIT", "3",
            [](SimCabinet& s) {
                return s.node(0x16000101).pulses == Pulses { 0, 0, 0, 2, 0, 0, 0, 0 };
            } },
        // A word where a number belongs reads as 0: the light goes off.
        { "indicate 16000101 2 1", "indicate 16000101 2 on", "INDICATE", "on",
            [](SimCabinet& s) { return !s.node(0x16000101).lights[1]; } },
        // The newer SIA commands read numbers only: drawer 0, compartment 1.
        { "", "siadispense 2a000606 seven 3 1 1", "SIADISPENSE", "seven 3 1 1",
            [](SimCabinet& s) { return s.node(0x2a000606).drawerOpen == std::array<int, 10> { 1 }; } },
        // A mask ends at a digit that is not 1 to 8.
        { "", "lock 16000101 1 1 9", "LOCK", "9",
            [](SimCabinet& s) { return !s.node(0x16000101).locked[0]; } },
        { "", "setmodeall 3 4", "SETMODEAll", "4",
            [](SimCabinet& s) {
                for (auto& [address, node] : s.bus.Nodes())
                    if (node.transMode != 3)
                        return false;
                return true;
            } },
        { "", "registerset 16000101 2 1 0x12 9", "REGISTERSET", "9",
            [](SimCabinet& s) { return s.node(0x16000101).dynamicGeneral[2] == 0x12; } },
        // A comma right after the keyword: every argument reads as 0, so output 1 of every node pulses.
        { "", "pulse,16000101 3", "PULSE", ",16000101 3",
            [](SimCabinet& s) {
                for (auto& [address, node] : s.bus.Nodes())
                    if (node.pulses[0] != 1 || (node.pulses.size() > 2 && node.pulses[2] != 0))
                        return false;
                return true;
            } },
        { "", "open 16000101 17000202", "OPEN", "17000202",
            [](SimCabinet& s) { return s.node(0x16000101).connected && !s.node(0x17000202).connected; } },
        { "", "endtransaction 16000101 1 4", "ENDTRANSACTION", "4",
            [](SimCabinet& s) { return s.node(0x16000101).endedTransactions == 1; } },
    };
    return lines;
}
