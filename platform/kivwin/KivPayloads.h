#pragma once
// KivPayloads: the payload of each bus message, field by field, written once. The bus stack puts its
// commands and reads the answers and reports with these records, and the simulated cabinet reads the
// commands and puts its answers with the same ones, so the two sides cannot disagree on where a field
// lies or how wide it is. The frame around a payload is KivWire.h's.
//
// Fields follow one another with no gaps; a field wider than a byte goes least significant byte first.
// kSize is a record's length on the wire. Put appends exactly kSize bytes; Read takes kSize bytes and
// leaves the length check to its caller: the stack reads answers at least that long, the simulated
// node refuses a command of any other length.

#include "platform/kivwin/KivWire.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivwin::wire {

// Pulse: outputs and locks. A mask selects outputs from position on (locks); no mask pulses the
// output at position count times.
struct PulsePayload {
    static constexpr std::size_t kSize = 8;
    std::uint8_t position = 0;
    std::uint8_t mask = 0;
    std::uint16_t count = 0;
    std::uint16_t width = 0; // ms
    std::uint16_t offDelay = 0; // ms

    void Put(std::vector<std::uint8_t>& out) const;
    static PulsePayload Read(const std::uint8_t* p);
    friend bool operator==(const PulsePayload&, const PulsePayload&) = default;
};

// Indicator: the light of one position, or of every position without IndicatorSingle.
struct IndicatorPayload {
    static constexpr std::size_t kSize = 2;
    std::uint8_t position = 0;
    std::uint8_t flags = 0; // IndicatorOn | IndicatorSingle | IndicatorFlash

    void Put(std::vector<std::uint8_t>& out) const;
    static IndicatorPayload Read(const std::uint8_t* p);
    friend bool operator==(const IndicatorPayload&, const IndicatorPayload&) = default;
};

// EndTrans.
struct EndTransPayload {
    static constexpr std::size_t kSize = 1;
    std::uint8_t position = 0;

    void Put(std::vector<std::uint8_t>& out) const;
    static EndTransPayload Read(const std::uint8_t* p);
    friend bool operator==(const EndTransPayload&, const EndTransPayload&) = default;
};

// IncrTransCount carries any number of these, one after the other.
struct TransCountEntry {
    static constexpr std::size_t kSize = 3;
    std::uint8_t position = 0;
    std::uint16_t quantity = 0;

    void Put(std::vector<std::uint8_t>& out) const;
    static TransCountEntry Read(const std::uint8_t* p);
    friend bool operator==(const TransCountEntry&, const TransCountEntry&) = default;
};

// SetTransMode.
struct TransModePayload {
    static constexpr std::size_t kSize = 4;
    std::uint32_t mode = 0;

    void Put(std::vector<std::uint8_t>& out) const;
    static TransModePayload Read(const std::uint8_t* p);
    friend bool operator==(const TransModePayload&, const TransModePayload&) = default;
};

// Sia: one motion of a dispenser drawer. The older kinds count drawers from 1, Dispense and NewIndex
// from 0.
struct SiaPayload {
    static constexpr std::size_t kSize = 4;
    SiaKind kind = SiaKind::Config;
    std::uint8_t drawer = 0;
    std::uint8_t compartment = 0;
    std::uint8_t flags = 0; // SiaTamper | SiaJam

    void Put(std::vector<std::uint8_t>& out) const;
    static SiaPayload Read(const std::uint8_t* p);
    friend bool operator==(const SiaPayload&, const SiaPayload&) = default;
};

// One register: RegRead names it only (kReadSize bytes); RegWrite, RegValue and RegReport carry its
// value too (kSize).
struct RegisterPayload {
    static constexpr std::size_t kReadSize = 2;
    static constexpr std::size_t kSize = 6;
    std::uint8_t position = 0;
    std::uint8_t kind = 0; // RegGeneral | RegStatic; neither: a dynamic specific register
    std::uint32_t value = 0;

    void Put(std::vector<std::uint8_t>& out, bool withValue) const;
    static RegisterPayload Read(const std::uint8_t* p, bool withValue);
    friend bool operator==(const RegisterPayload&, const RegisterPayload&) = default;
};

// Nak: why the node refused.
struct NakPayload {
    static constexpr std::size_t kSize = 1;
    NakReason reason = NakReason::UnknownCommand;

    void Put(std::vector<std::uint8_t>& out) const;
    static NakPayload Read(const std::uint8_t* p);
    friend bool operator==(const NakPayload&, const NakPayload&) = default;
};

// InvReport: a node's change of stock at a position.
struct InventoryPayload {
    static constexpr std::size_t kSize = 5;
    std::uint8_t position = 0;
    std::int32_t delta = 0;

    void Put(std::vector<std::uint8_t>& out) const;
    static InventoryPayload Read(const std::uint8_t* p);
    friend bool operator==(const InventoryPayload&, const InventoryPayload&) = default;
};

// The longest answer a command gets: a register's value.
constexpr std::size_t kMaxReplyPayload = RegisterPayload::kSize;

} // namespace kivwin::wire
