// The four application layer kinds a program derives from: connections, inventory, the output
// controller and the register manager. Their callbacks are the program's hooks; the base versions
// do the sound default (a terminal callback not overridden deletes the command).
#pragma once

#include "platform/kivwin/KivLayerBase.h"

namespace kivwin {

class KivConnectionManagerApp : public KivApplicationLayer {
public:
    explicit KivConnectionManagerApp(KivManager* manager)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
    {
    }

    virtual void ConnectionOpened(std::uint32_t address);
    virtual void ConnectionAlreadyOpen(std::uint32_t address);
    virtual void ConnectionOpenFailed(std::uint32_t address);
    virtual void ConnectionOpenedByOther(std::uint32_t address);
    virtual void ConnectionClosed(std::uint32_t address);
    virtual void ConnectionAlreadyClosed(std::uint32_t address);
    virtual void ConnectionClosedByOther(std::uint32_t address);
    // An open connection whose node stopped answering; the connection counts as closed.
    virtual void ConnectionFailed(std::uint32_t address);
    // A node announced itself on the bus.
    virtual void NewAddressFound(std::uint32_t address);
    // A close for a node that never answered an open.
    virtual void AddressNotFound(std::uint32_t address);
};

class KivInventoryManagerApp : public KivApplicationLayer {
public:
    KivInventoryManagerApp(KivManager* manager, void* window)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
        , window(window)
    {
    }

    bool IsIdle() override;
    virtual void CalcDeltaQuantity(KivInvManEvent& event);
    virtual void HandleEvent(KivInvManEvent& event);

    void* window;
    std::int64_t totalDelta = 0; // sum of the stock changes reported so far

protected:
    void InventoryReported(KivInvManEvent& event) override;
};

class KivOutputControllerApp : public KivApplicationLayer {
public:
    KivOutputControllerApp(KivManager* manager, KivInventoryManagerApp* inventory)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
        , inventory(inventory)
    {
    }

    // Takes ownership; the command ends in exactly one of the three callbacks below. A null command
    // is ignored.
    void Enqueue(KivSinglePositionCommand* cmd);
    bool IsIdle() override;

    virtual void CommandCompleted(KivOutCtlCommand* cmd);
    // reason lives only for the duration of the call.
    virtual void CommandFailed(KivOutCtlCommand* cmd, buslog::LogMessage* reason);
    virtual void CommandTimedOut(KivOutCtlCommand* cmd);
    virtual void HandleEvent(KivOutCtlCommand* cmd);
    virtual void HandleTimeout(KivOutCtlCommand* cmd);

    KivInventoryManagerApp* inventory;

protected:
    void OutputEnded(KivOutCtlCommand* cmd, Outcome outcome, const buslog::LogMessage* reason) override;
};

class KivRegisterManagerApp : public KivApplicationLayer {
public:
    explicit KivRegisterManagerApp(KivManager* manager)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
    {
    }

    // Takes ownership; the command ends in exactly one of the four callbacks below. A write to
    // address 0 (every node; nobody answers) ends at once in CommandImmediate.
    void Enqueue(KivRegisterPosition* cmd);
    bool IsIdle() override;

    virtual void CommandCompleted(KivRegisterPosition* cmd);
    virtual void CommandFailed(KivRegisterPosition* cmd, buslog::LogMessage* reason);
    virtual void CommandTimedOut(KivRegisterPosition* cmd);
    virtual void CommandImmediate(KivRegisterPosition* cmd);
    virtual void HandleEvent(KivRegisterPosition* cmd);
    // A value a node reported on its own; the stack keeps ownership of the event.
    virtual void HandleUnexpectedEvent(KivRegisterPosition* event);
    virtual void HandleTimeout(KivRegisterPosition* cmd);

protected:
    void RegisterEnded(KivRegisterPosition* cmd, Outcome outcome, const buslog::LogMessage* reason) override;
    void RegisterReported(KivRegisterPosition& event) override;
};

} // namespace kivwin
