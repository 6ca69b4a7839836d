#include "platform/kivwin/KivCommands.h"

#include <algorithm>

namespace kivwin {

using namespace wire;

namespace {

void start(Frame& f, std::uint32_t address, std::uint8_t code)
{
    f.seq = 0;
    f.code = code;
    f.address = address;
    f.payload.clear();
}

std::uint16_t clampU16(std::uint64_t v)
{
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(v, 0xFFFF));
}

} // namespace

void KivPulseOutputCommand::Encode(Frame& f) const
{
    start(f, address, Pulse);
    f.payload.push_back(static_cast<std::uint8_t>(position));
    f.payload.push_back(positionMask);
    // Pulse commands carry the stock change as a negative quantity: the node pulses that many times.
    const std::int64_t count = quantity < 0 ? -std::int64_t(quantity) : std::int64_t(quantity);
    PutU16(f.payload, clampU16(static_cast<std::uint64_t>(count)));
    PutU16(f.payload, clampU16(pulseWidth));
    PutU16(f.payload, clampU16(offDelay));
}

void KivOutputIndicatorCommand::Encode(Frame& f) const
{
    start(f, address, Indicator);
    f.payload.push_back(static_cast<std::uint8_t>(position));
    f.payload.push_back(static_cast<std::uint8_t>((lightOn ? IndicatorOn : 0)
        | (singlePosition ? IndicatorSingle : 0) | (flashIndicator ? IndicatorFlash : 0)));
}

void KivOutputRawCommand::SetData(const std::uint8_t* bytes, int size)
{
    size = std::clamp(size, 0, int(kMaxPayload));
    data.assign(bytes, bytes + size);
    sizeOfData = size;
}

void KivOutputRawCommand::Encode(Frame& f) const
{
    start(f, address, Raw);
    const std::size_t n = std::min<std::size_t>(data.size(), std::size_t(std::clamp(sizeOfData, 0, 255)));
    f.payload.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
}

void KivOutputEndTransCommand::Encode(Frame& f) const
{
    start(f, address, EndTrans);
    f.payload.push_back(static_cast<std::uint8_t>(position));
}

void KivOutputIncrTransCountCommand::Clear()
{
    std::fill(std::begin(positionList), std::end(positionList), 0u);
    std::fill(std::begin(quantityList), std::end(quantityList), 0u);
}

void KivOutputIncrTransCountCommand::SetTransCount(std::uint32_t pos, std::uint32_t qty)
{
    if (pos < 1 || pos > kPositions)
        return;
    positionList[pos - 1] = 1;
    quantityList[pos - 1] = qty;
}

void KivOutputIncrTransCountCommand::Encode(Frame& f) const
{
    start(f, address, IncrTransCount);
    for (int i = 0; i < kPositions; ++i) {
        if (!positionList[i])
            continue;
        f.payload.push_back(static_cast<std::uint8_t>(i + 1));
        PutU16(f.payload, clampU16(quantityList[i]));
    }
}

void KivOutputSetTransCommand::Encode(Frame& f) const
{
    start(f, address, SetTransMode);
    PutU32(f.payload, mode);
}

void KivSiaCommandBase::Encode(Frame& f) const
{
    start(f, address, Sia);
    f.payload.push_back(static_cast<std::uint8_t>(Kind()));
    f.payload.push_back(
        static_cast<std::uint8_t>(position + static_cast<std::uint32_t>(SIAPositionOffset())));
    f.payload.push_back(siaCompartment);
    f.payload.push_back(Flags());
}

void KivRegisterPosition::Encode(Frame& f) const
{
    start(f, address, setValue ? RegWrite : RegRead);
    f.payload.push_back(position);
    f.payload.push_back(
        static_cast<std::uint8_t>((generalReg ? RegGeneral : 0) | (staticReg ? RegStatic : 0)));
    if (setValue)
        PutU32(f.payload, value);
}

} // namespace kivwin
