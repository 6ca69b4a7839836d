/*
 * Writes and parses the fixed payload layouts carried in bus frames. Each Put appends its fields
 * in order to a byte vector, and the matching Read decodes the same offsets from a raw pointer.
 * Multi-byte fields go through PutU16/PutU32 and GetU16/GetU32, so those helpers alone set the
 * byte order. Read never checks length: a caller such as KivManager::HandleFrame compares the
 * payload size with kSize first.
 */
#include "platform/kivwin/KivPayloads.h"

namespace kivwin::wire {

void PulsePayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(position);
    out.push_back(mask);
    PutU16(out, count);
    PutU16(out, width);
    PutU16(out, offDelay);
}

PulsePayload PulsePayload::Read(const std::uint8_t* p)
{
    // The fields sit at offsets 0, 1, 2, 4 and 6, so Read takes eight bytes.
    return { p[0], p[1], GetU16(p + 2), GetU16(p + 4), GetU16(p + 6) };
}

void IndicatorPayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(position);
    out.push_back(flags);
}

IndicatorPayload IndicatorPayload::Read(const std::uint8_t* p)
{
    return { p[0], p[1] };
}

void EndTransPayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(position);
}

EndTransPayload EndTransPayload::Read(const std::uint8_t* p)
{
    return { p[0] };
}

void TransCountEntry::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(position);
    PutU16(out, quantity);
}

TransCountEntry TransCountEntry::Read(const std::uint8_t* p)
{
    // The layout is one position byte followed by a 16-bit quantity at offset 1, three bytes in
    // all.
    return { p[0], GetU16(p + 1) };
}

void TransModePayload::Put(std::vector<std::uint8_t>& out) const
{
    PutU32(out, mode);
}

TransModePayload TransModePayload::Read(const std::uint8_t* p)
{
    return { GetU32(p) };
}

void SiaPayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(static_cast<std::uint8_t>(kind));
    out.push_back(drawer);
    out.push_back(compartment);
    out.push_back(flags);
}

SiaPayload SiaPayload::Read(const std::uint8_t* p)
{
    return { static_cast<SiaKind>(p[0]), p[1], p[2], p[3] };
}

// Without the value the payload is two bytes. Read with withValue false returns a value of 0.
void RegisterPayload::Put(std::vector<std::uint8_t>& out, bool withValue) const
{
    out.push_back(position);
    out.push_back(kind);
    if (withValue)
        PutU32(out, value);
}

RegisterPayload RegisterPayload::Read(const std::uint8_t* p, bool withValue)
{
    return { p[0], p[1], withValue ? GetU32(p + 2) : 0 };
}

void NakPayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(static_cast<std::uint8_t>(reason));
}

NakPayload NakPayload::Read(const std::uint8_t* p)
{
    return { static_cast<NakReason>(p[0]) };
}

void InventoryPayload::Put(std::vector<std::uint8_t>& out) const
{
    out.push_back(position);
    // The signed delta is sent as its 32-bit pattern and Read casts it back. For example, -1 goes
    // out as 0xFFFFFFFF and returns as -1.
    PutU32(out, static_cast<std::uint32_t>(delta));
}

InventoryPayload InventoryPayload::Read(const std::uint8_t* p)
{
    return { p[0], static_cast<std::int32_t>(GetU32(p + 1)) };
}

} // namespace kivwin::wire
