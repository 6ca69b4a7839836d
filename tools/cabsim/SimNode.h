#pragma once
// SimNode: one simulated cabinet node. Its kind follows the address conventions of the cabinets: the
// first hex digit 1 is a DMTEN node, 2 a DMSIA dispenser, any other a DMSENSE node; the second digit
// 6, 7 or 8 gives 8, 4 or 6 outputs, 9 a door node (one lock output and the door state in dynamic
// specific register 0), a a sense, SIA or ten node of its kind (8 outputs, 10 drawers, 9 outputs).

#include "platform/kivwin/KivWire.h"

#include <array>
#include <cstdint>
#include <vector>

namespace cabsim {

enum class NodeKind { Ten, Sia, Sense };

class SimNode {
public:
    static constexpr int kRegisters = 80;
    static constexpr int kTransPositions = 18;
    static constexpr int kDrawers = 10;

    explicit SimNode(std::uint32_t address);

    // Acts on a command frame and returns the answer; reports (unsolicited frames) go to reports.
    kivwin::wire::Frame Handle(const kivwin::wire::Frame& command, std::vector<kivwin::wire::Frame>& reports);

    std::uint32_t address;
    NodeKind kind;
    int outputs;
    bool doorNode;
    bool connected = false;
    bool silent = false; // present on the bus but never answers

    // State the commands change; tests read it.
    std::vector<std::uint32_t> pulses; // pulses per output (index 0 = output 1)
    std::vector<bool> lights, flashing, locked;
    std::array<std::uint32_t, kTransPositions> transCounts {};
    std::uint32_t transMode = 0;
    int endedTransactions = 0;
    std::array<int, kDrawers> drawerOpen {}; // compartment open per drawer, 0 = closed
    std::vector<std::uint8_t> lastRaw;
    std::array<std::uint32_t, kRegisters> staticGeneral {}, staticSpecific {}, dynamicGeneral {},
        dynamicSpecific {};

    // Repeats of the last command (same sequence number) get the same answer without acting again.
    std::uint8_t lastSeq = 0;
    std::vector<std::uint8_t> lastCommand;
    kivwin::wire::Frame lastAnswer;

private:
    std::array<std::uint32_t, kRegisters>& Bank(std::uint8_t kindBits);
    kivwin::wire::Frame Answer(
        const kivwin::wire::Frame& c, std::uint8_t code, std::vector<std::uint8_t> payload = {});
    kivwin::wire::Frame Refuse(const kivwin::wire::Frame& c, kivwin::wire::NakReason why);
};

} // namespace cabsim
