/*
 * Builds the wire frame for each command kind. start resets the frame's header and empties its
 * payload. Each Encode then fills a payload record from the command's fields and appends it with
 * Put. Counts and times are clamped to 16 bits, positions are cut to one byte, and raw bytes are
 * limited to kMaxPayload.
 */
#include "platform/kivwin/KivCommands.h"

#include "platform/kivwin/KivPayloads.h"

#include <algorithm>

namespace kivwin {

using namespace wire;

namespace {

void start(Frame& f, std::uint32_t address, std::uint8_t code)
{
    f.seq = 0;
    f.code = code;
    f.address = address;
    // Clearing the payload lets a frame be reused without old bytes staying in front of the new
    // payload.
    f.payload.clear();
}

std::uint16_t clampU16(std::uint64_t v)
{
    // Values above 16 bits saturate instead of wrapping: 70000 becomes 65535, while 600 stays 600.
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF));
}

} // namespace

void KivPulseOutputCommand::Encode(Frame& f) const
{
    start(f, address, Pulse);
    // Pulse commands carry the stock change as a negative quantity: the node pulses that many times.
    const std::int64_t count = quantity < 0 ? -std::int64_t(quantity) : std::int64_t(quantity);
    // The cast keeps the low 8 bits of position, so position 260 is sent as 4.
    const PulsePayload payload {
        .position = static_cast<std::uint8_t>(position),
        .mask = positionMask,
        .count = clampU16(static_cast<std::uint64_t>(count)),
        .width = clampU16(pulseWidth),
        .offDelay = clampU16(offDelay),
    };
    payload.Put(f.payload);
}

void KivOutputIndicatorCommand::Encode(Frame& f) const
{
    start(f, address, Indicator);
    // Each true flag sets its own bit; lightOn with flashIndicator sets IndicatorOn and
    // IndicatorFlash.
    const IndicatorPayload payload {
        .position = static_cast<std::uint8_t>(position),
        .flags = static_cast<std::uint8_t>((lightOn ? IndicatorOn : 0)
            | (singlePosition ? IndicatorSingle : 0) | (flashIndicator ? IndicatorFlash : 0)),
    };
    payload.Put(f.payload);
}

void KivOutputRawCommand::SetData(const std::uint8_t* bytes, int size)
{
    // A negative size copies nothing, and a size above kMaxPayload is cut to kMaxPayload.
    // sizeOfData keeps the clamped count.
    size = std::clamp(size, 0, int(kMaxPayload));
    data.assign(bytes, bytes + size);
    sizeOfData = size;
}

void KivOutputRawCommand::Encode(Frame& f) const
{
    start(f, address, Raw);
    // The smaller of data.size() and the clamped sizeOfData is used, so a sizeOfData set directly
    // to more than the stored bytes never reads past data.
    const std::size_t n
        = std::min<std::size_t>(data.size(), std::size_t(std::clamp(sizeOfData, 0, int(kMaxPayload))));
    f.payload.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

void KivOutputEndTransCommand::Encode(Frame& f) const
{
    start(f, address, EndTrans);
    EndTransPayload { static_cast<std::uint8_t>(position) }.Put(f.payload);
}

void KivOutputIncrTransCountCommand::Clear()
{
    std::fill(std::begin(positionList), std::end(positionList), 0u);
    std::fill(std::begin(quantityList), std::end(quantityList), 0u);
}

void KivOutputIncrTransCountCommand::SetTransCount(std::uint32_t pos, std::uint32_t qty)
{
    // Positions are 1-based, so 0 and 19 are ignored and 1 maps to index 0.
    if (pos < 1 || pos > kPositions)
        return;
    positionList[pos - 1] = 1;
    quantityList[pos - 1] = qty;
}

void KivOutputIncrTransCountCommand::Encode(Frame& f) const
{
    start(f, address, IncrTransCount);
    // Only flagged positions are written, one entry each. After SetTransCount(3, 7), the payload
    // holds the entry (3, 7); with nothing flagged it stays empty.
    for (int i = 0; i < kPositions; ++i) {
        if (!positionList[i])
            continue;
        TransCountEntry { static_cast<std::uint8_t>(i + 1), clampU16(quantityList[i]) }.Put(f.payload);
    }
}

void KivOutputSetTransCommand::Encode(Frame& f) const
{
    start(f, address, SetTransMode);
    TransModePayload { mode }.Put(f.payload);
}

void KivSiaCommandBase::Encode(Frame& f) const
{
    start(f, address, Sia);
    const SiaPayload payload {
        .kind = Kind(),
        .drawer = static_cast<std::uint8_t>(position + static_cast<std::uint32_t>(SIAPositionOffset())),
        .compartment = siaCompartment,
        .flags = Flags(),
    };
    payload.Put(f.payload);
}

void KivRegisterPosition::Encode(Frame& f) const
{
    // setValue picks the write or read code and is also passed to Put, so the payload for a read
    // differs from the one for a write.
    start(f, address, setValue ? RegWrite : RegRead);
    const RegisterPayload payload {
        .position = position,
        .kind = static_cast<std::uint8_t>((generalReg ? RegGeneral : 0) | (staticReg ? RegStatic : 0)),
        .value = value,
    };
    payload.Put(f.payload, setValue);
}

} // namespace kivwin
