/*
 * Simulates one node's reaction to each command frame: the constructor derives kind, output count
 * and register contents from the address, and Handle checks the payload size and positions,
 * changes the node's state, and returns an Ack, Nak or RegValue frame carrying the command's
 * sequence number. Unsolicited inventory and register reports are added to the caller's list only
 * while the node is connected, which only an Open command sets. Bank maps a register payload's
 * kind bits to one of the four register arrays.
 */
#include "tools/cabsim/SimNode.h"

#include "platform/kivwin/KivPayloads.h"

namespace cabsim {

using namespace kivwin::wire;

SimNode::SimNode(std::uint32_t addr)
    : address(addr)
{
    // The top two hex digits pick kind and outputs; for example 0x19000002 gives first 1 (Ten) and
    // second 9 (door node, one output), and 0x2a000003 gives first 2 (Sia) and second a, which
    // falls to the default of 8 outputs.
    const unsigned first = (addr >> 28) & 0xF;
    const unsigned second = (addr >> 24) & 0xF;
    kind = first == 1 ? NodeKind::Ten : first == 2 ? NodeKind::Sia : NodeKind::Sense;
    doorNode = second == 9;
    switch (second) {
    case 6:
        outputs = 8;
        break;
    case 7:
        outputs = 4;
        break;
    case 8:
        outputs = 6;
        break;
    case 9:
        outputs = 1;
        break;
    default:
        outputs = kind == NodeKind::Ten ? 9 : 8;
        break;
    }
    // Each per-output vector is indexed by output number minus one, and every lock starts locked.
    pulses.assign(std::size_t(outputs), 0);
    lights.assign(std::size_t(outputs), false);
    flashing.assign(std::size_t(outputs), false);
    locked.assign(std::size_t(outputs), true);

    // Static general 0-8: firmware major/minor, bus revision major/minor, the four register counts,
    // the number of inventory positions. The remaining registers hold recognisable values.
    const std::uint32_t header[9] = { 3, 1, 2, 0, 12, 8, 6, 4, std::uint32_t(outputs) };
    for (int i = 0; i < kRegisters; ++i) {
        // Register 12 of the static general bank reads 0x10C, and the same register in the other
        // banks reads 0x20C, 0x30C and 0x40C, so a test can tell which bank and position answered.
        staticGeneral[std::size_t(i)] = i < 9 ? header[i] : 0x100u + std::uint32_t(i);
        staticSpecific[std::size_t(i)] = 0x200u + std::uint32_t(i);
        dynamicGeneral[std::size_t(i)] = 0x300u + std::uint32_t(i);
        dynamicSpecific[std::size_t(i)] = 0x400u + std::uint32_t(i);
    }
    if (doorNode)
        dynamicSpecific[0] = 0; // door closed
}

std::array<std::uint32_t, SimNode::kRegisters>& SimNode::Bank(std::uint8_t bits)
{
    const bool general = bits & RegGeneral, isStatic = bits & RegStatic;
    return isStatic ? (general ? staticGeneral : staticSpecific)
                    : (general ? dynamicGeneral : dynamicSpecific);
}

Frame SimNode::Answer(const Frame& c, std::uint8_t code, std::vector<std::uint8_t> payload)
{
    // The answer reuses the command's sequence number so the master can pair them.
    return Frame { c.seq, code, address, std::move(payload) };
}

Frame SimNode::Refuse(const Frame& c, NakReason why)
{
    std::vector<std::uint8_t> payload;
    NakPayload { why }.Put(payload);
    return Answer(c, Nak, std::move(payload));
}

Frame SimNode::Handle(const Frame& c, std::vector<Frame>& reports)
{
    const auto& p = c.payload;
    // Reports carry sequence number 0 and are only produced once Open has connected the node, so
    // commands sent without a connection change state silently.
    auto report = [&](std::uint8_t code, std::vector<std::uint8_t> payload) {
        if (connected)
            reports.push_back(Frame { 0, code, address, std::move(payload) });
    };
    switch (c.code) {
    case Open:
        connected = true;
        return Answer(c, Ack);
    case Close:
        connected = false;
        return Answer(c, Ack);
    case Pulse: {
        if (p.size() != PulsePayload::kSize)
            return Refuse(c, NakReason::BadPayload);
        const PulsePayload pulse = PulsePayload::Read(p.data());
        const int pos = pulse.position;
        const std::uint8_t mask = pulse.mask;
        const std::uint16_t count = pulse.count;
        // Position 0 is accepted only together with a mask, since the mask form addresses outputs
        // relative to the position.
        if (pos > outputs || (pos == 0 && mask == 0))
            return Refuse(c, NakReason::BadPosition);
        // With position 1 and mask 0x05, outputs 1 and 3 toggle their lock; bits pointing past the
        // last output are skipped without a refusal.
        if (mask) { // locks: the outputs selected by position and mask
            for (int bit = 0; bit < 8; ++bit)
                if ((mask >> bit) & 1)
                    if (int o = pos + bit; o >= 1 && o <= outputs)
                        locked[std::size_t(o - 1)] = !locked[std::size_t(o - 1)];
            return Answer(c, Ack);
        }
        // Without a mask the position is a plain output number, and count pulses are added to that
        // output.
        pulses[std::size_t(pos - 1)] += count;
        std::vector<std::uint8_t> inv;
        // The inventory report holds the pulsed count as a negative quantity.
        InventoryPayload { pulse.position, -std::int32_t(count) }.Put(inv);
        report(InvReport, inv);
        // Only the first pulse on a closed door flips register 0 to open; later pulses leave it
        // and send no register report.
        if (doorNode && pos == 1 && dynamicSpecific[0] == 0) {
            dynamicSpecific[0] = 1; // the lock released the door
            std::vector<std::uint8_t> reg;
            RegisterPayload { .position = 0, .kind = 0, .value = 1 }.Put(reg, true); // dynamic specific 0
            report(RegReport, reg);
        }
        return Answer(c, Ack);
    }
    case Indicator: {
        if (p.size() != IndicatorPayload::kSize)
            return Refuse(c, NakReason::BadPayload);
        const IndicatorPayload light = IndicatorPayload::Read(p.data());
        const bool on = light.flags & IndicatorOn, single = light.flags & IndicatorSingle,
                   flash = light.flags & IndicatorFlash;
        if (single && (light.position < 1 || light.position > outputs))
            return Refuse(c, NakReason::BadPosition);
        // Without the single flag every output takes the new state; flashing is only set where the
        // light is also on.
        for (int o = 1; o <= outputs; ++o)
            if (!single || o == light.position) {
                lights[std::size_t(o - 1)] = on;
                flashing[std::size_t(o - 1)] = on && flash;
            }
        return Answer(c, Ack);
    }
    case Raw:
        lastRaw = p;
        return Answer(c, Ack);
    case EndTrans:
        if (p.size() != EndTransPayload::kSize)
            return Refuse(c, NakReason::BadPayload);
        ++endedTransactions;
        return Answer(c, Ack);
    case IncrTransCount:
        // The payload is a run of fixed-size entries, so any remainder means a malformed frame.
        if (p.size() % TransCountEntry::kSize != 0)
            return Refuse(c, NakReason::BadPayload);
        for (std::size_t i = 0; i < p.size(); i += TransCountEntry::kSize) {
            const TransCountEntry entry = TransCountEntry::Read(&p[i]);
            if (entry.position < 1 || entry.position > kTransPositions)
                return Refuse(c, NakReason::BadPosition);
            transCounts[std::size_t(entry.position - 1)] += entry.quantity;
        }
        return Answer(c, Ack);
    case SetTransMode:
        if (p.size() != TransModePayload::kSize)
            return Refuse(c, NakReason::BadPayload);
        transMode = TransModePayload::Read(p.data()).mode;
        return Answer(c, Ack);
    case Sia: {
        if (kind != NodeKind::Sia)
            return Refuse(c, NakReason::UnknownCommand);
        if (p.size() != SiaPayload::kSize)
            return Refuse(c, NakReason::BadPayload);
        const SiaPayload sia = SiaPayload::Read(p.data());
        const SiaKind k = sia.kind;
        // Dispense and NewIndex count drawers from 0, all other kinds from 1: drawer 1 means index
        // 0 for Open but index 1 for Dispense.
        const bool oldSet = k != SiaKind::Dispense && k != SiaKind::NewIndex;
        const int drawer = int(sia.drawer) - (oldSet ? 1 : 0);
        if (drawer < 0 || drawer >= kDrawers || sia.compartment == 0)
            return Refuse(c, NakReason::BadPosition);
        // Kinds outside both lists are acknowledged without changing any drawer.
        if (k == SiaKind::Open || k == SiaKind::IndexOpen || k == SiaKind::Dispense)
            drawerOpen[std::size_t(drawer)] = sia.compartment;
        else if (k == SiaKind::Home || k == SiaKind::OpenHome || k == SiaKind::IndexOpenHome)
            drawerOpen[std::size_t(drawer)] = 0;
        return Answer(c, Ack);
    }
    case RegRead:
    case RegWrite: {
        const bool write = c.code == RegWrite;
        if (p.size() != (write ? RegisterPayload::kSize : RegisterPayload::kReadSize))
            return Refuse(c, NakReason::BadPayload);
        RegisterPayload reg = RegisterPayload::Read(p.data(), write);
        if (reg.position >= kRegisters)
            return Refuse(c, NakReason::BadPosition);
        // The kind bits choose one of the four banks through Bank.
        auto& bank = Bank(reg.kind);
        if (write)
            bank[reg.position] = reg.value;
        // Both reads and writes answer with the value now stored, so a write echoes what it set.
        reg.value = bank[reg.position];
        std::vector<std::uint8_t> out;
        reg.Put(out, true);
        return Answer(c, RegValue, out);
    }
    default:
        return Refuse(c, NakReason::UnknownCommand);
    }
}

} // namespace cabsim
