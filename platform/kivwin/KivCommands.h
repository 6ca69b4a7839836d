#pragma once
// The bus command classes the application layers carry: the output controller family (outputs, locks,
// indicator lights, raw bytes, transactions, SIA dispensers), register positions and inventory events.
// They are plain records with their field names as the program's scripts set them; each output kind
// knows its own frame (Encode). Small records of one family share this header.

#include "platform/kivwin/KivWire.h"

#include <cstdint>
#include <vector>

namespace kivwin {

class KivOutCtlCommand {
public:
    KivOutCtlCommand(std::uint32_t address, std::int32_t quantity, std::uint32_t timeoutMs)
        : address(address)
        , quantity(quantity)
        , timeout(timeoutMs)
    {
    }
    virtual ~KivOutCtlCommand() = default;
    KivOutCtlCommand(const KivOutCtlCommand&) = delete;
    KivOutCtlCommand& operator=(const KivOutCtlCommand&) = delete;

    // Added to the drawer number when the command is put on the wire (the older SIA set counts from 1).
    virtual int SIAPositionOffset() const { return 0; }
    virtual void Encode(wire::Frame& frame) const = 0;

    std::uint32_t address;
    std::int32_t quantity;
    std::uint32_t timeout;
};

class KivSinglePositionCommand : public KivOutCtlCommand {
public:
    using KivOutCtlCommand::KivOutCtlCommand;
    // Positions and masks travel as one byte each: positions above 255 keep their low 8 bits.
    std::uint32_t position = 0;
    std::uint8_t positionMask = 0;
};

class KivPulseOutputCommand : public KivSinglePositionCommand {
public:
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
    std::uint32_t pulseWidth = 600;
    std::uint32_t offDelay = 500;
};

class KivOutputIndicatorCommand : public KivSinglePositionCommand {
public:
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
    bool lightOn = false;
    bool singlePosition = true;
    bool flashIndicator = false;
};

class KivOutputRawCommand : public KivSinglePositionCommand {
public:
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
    // Keeps its own copy of the bytes (0-255 of them).
    void SetData(const std::uint8_t* bytes, int size);
    std::vector<std::uint8_t> data;
    int sizeOfData = 0;
};

class KivOutputEndTransCommand : public KivSinglePositionCommand {
public:
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
};

class KivOutputIncrTransCountCommand : public KivSinglePositionCommand {
public:
    static constexpr int kPositions = 18;
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
    void Clear();
    // Positions 1-18 only; any other position changes nothing.
    void SetTransCount(std::uint32_t pos, std::uint32_t qty);
    std::uint32_t positionList[kPositions] = {};
    std::uint32_t quantityList[kPositions] = {};
};

class KivOutputSetTransCommand : public KivSinglePositionCommand {
public:
    using KivSinglePositionCommand::KivSinglePositionCommand;
    void Encode(wire::Frame& frame) const override;
    std::uint32_t mode = 0;
};

// Transaction mode for every node: address 0, which no node answers.
class KivSetAllTransMode : public KivOutputSetTransCommand {
public:
    KivSetAllTransMode(std::int32_t quantity, std::uint32_t timeoutMs)
        : KivOutputSetTransCommand(0, quantity, timeoutMs)
    {
    }
};

class KivSiaCommandBase : public KivPulseOutputCommand {
public:
    using KivPulseOutputCommand::KivPulseOutputCommand;
    void Encode(wire::Frame& frame) const override;
    virtual wire::SiaKind Kind() const = 0;
    virtual std::uint8_t Flags() const { return 0; }
    std::uint8_t siaCompartment = 1;
};

class KivOldSiaCommandBase : public KivSiaCommandBase {
public:
    using KivSiaCommandBase::KivSiaCommandBase;
    int SIAPositionOffset() const override { return 1; }
};

#define KIV_OLD_SIA(Name, KindValue)                                                                         \
    class Name : public KivOldSiaCommandBase {                                                               \
    public:                                                                                                  \
        using KivOldSiaCommandBase::KivOldSiaCommandBase;                                                    \
        wire::SiaKind Kind() const override { return wire::SiaKind::KindValue; }                             \
    };
KIV_OLD_SIA(KivConfigSiaCommand, Config)
KIV_OLD_SIA(KivIndexSiaCommand, Index)
KIV_OLD_SIA(KivIndexOpenHomeSiaCommand, IndexOpenHome)
KIV_OLD_SIA(KivIndexOpenSiaCommand, IndexOpen)
KIV_OLD_SIA(KivOpenHomeSiaCommand, OpenHome)
KIV_OLD_SIA(KivOpenSiaCommand, Open)
KIV_OLD_SIA(KivHomeSiaCommand, Home)
#undef KIV_OLD_SIA

class KivNewSiaCommandBase : public KivSiaCommandBase {
public:
    using KivSiaCommandBase::KivSiaCommandBase;
    std::uint8_t Flags() const override
    {
        return static_cast<std::uint8_t>(
            (enableTamperDetection ? wire::SiaTamper : 0) | (enableJamDetection ? wire::SiaJam : 0));
    }
    bool enableTamperDetection = false;
    bool enableJamDetection = false;
};

class KivDispenseSIACommand : public KivNewSiaCommandBase {
public:
    using KivNewSiaCommandBase::KivNewSiaCommandBase;
    wire::SiaKind Kind() const override { return wire::SiaKind::Dispense; }
};

class KivNewSIAIndexCommand : public KivNewSiaCommandBase {
public:
    using KivNewSiaCommandBase::KivNewSiaCommandBase;
    wire::SiaKind Kind() const override { return wire::SiaKind::NewIndex; }
};

// A register read (setValue false) or write of one node; the answer arrives in value.
class KivRegisterPosition {
public:
    KivRegisterPosition(std::uint32_t address, std::uint8_t position, bool general, bool isStatic, bool set,
        std::uint32_t value, std::uint32_t timeoutMs)
        : address(address)
        , position(position)
        , generalReg(general)
        , staticReg(isStatic)
        , setValue(set)
        , value(value)
        , timeout(timeoutMs)
    {
    }
    virtual ~KivRegisterPosition() = default;
    KivRegisterPosition(const KivRegisterPosition&) = default;
    KivRegisterPosition& operator=(const KivRegisterPosition&) = default;

    void Encode(wire::Frame& frame) const;

    std::uint32_t address;
    std::uint8_t position;
    bool generalReg;
    bool staticReg;
    bool setValue;
    std::uint32_t value;
    std::uint32_t timeout;
};

// A change of stock a node reports after it dispensed (position, quantity change).
class KivInvManEvent {
public:
    std::uint32_t address = 0;
    std::uint8_t position = 0;
    std::int32_t deltaQuantity = 0;
};

} // namespace kivwin
