#pragma once
// The four application layer kinds a program derives from: connections, inventory, the output
// controller and the register manager. Their callbacks are the program's hooks; the base versions
// do nothing but note what happened. A command handed to Enqueue belongs to the stack: callbacks see
// it by reference for the duration of the call, and the stack deletes it after its terminal callback.

#include "platform/kivwin/KivLayerBase.h"

#include <memory>

class QObject;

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
    KivInventoryManagerApp(KivManager* manager, QObject* window)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
        , window(window)
    {
    }

    bool IsIdle() override;
    virtual void CalcDeltaQuantity(KivInvManEvent& event);
    virtual void HandleEvent(KivInvManEvent& event);

    // The program's window for this layer's notices; the stack itself sends nothing to it.
    QObject* window;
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

    // The command ends in exactly one of the three terminal callbacks below. A null command is ignored.
    void Enqueue(std::unique_ptr<KivSinglePositionCommand> cmd);
    bool IsIdle() override;

    virtual void CommandCompleted(const KivOutCtlCommand& cmd);
    // reason lives only for the duration of the call.
    virtual void CommandFailed(const KivOutCtlCommand& cmd, const buslog::LogMessage& reason);
    virtual void CommandTimedOut(const KivOutCtlCommand& cmd);
    virtual void HandleEvent(const KivOutCtlCommand& cmd);
    virtual void HandleTimeout(const KivOutCtlCommand& cmd);

    KivInventoryManagerApp* inventory;

protected:
    void OutputEnded(const KivOutCtlCommand& cmd, Outcome outcome, const buslog::LogMessage& reason) override;
};

class KivRegisterManagerApp : public KivApplicationLayer {
public:
    explicit KivRegisterManagerApp(KivManager* manager)
        : buslog::DLogger(0, std::string())
        , KivApplicationLayer(manager)
    {
    }

    // The command ends in exactly one of the four terminal callbacks below. A write to address 0
    // (every node; nobody answers) ends at once in CommandImmediate. A null command is ignored.
    void Enqueue(std::unique_ptr<KivRegisterPosition> cmd);
    bool IsIdle() override;

    virtual void CommandCompleted(const KivRegisterPosition& cmd);
    virtual void CommandFailed(const KivRegisterPosition& cmd, const buslog::LogMessage& reason);
    virtual void CommandTimedOut(const KivRegisterPosition& cmd);
    virtual void CommandImmediate(const KivRegisterPosition& cmd);
    virtual void HandleEvent(const KivRegisterPosition& cmd);
    // A value a node reported on its own.
    virtual void HandleUnexpectedEvent(const KivRegisterPosition& event);
    virtual void HandleTimeout(const KivRegisterPosition& cmd);

protected:
    void RegisterEnded(
        const KivRegisterPosition& cmd, Outcome outcome, const buslog::LogMessage& reason) override;
    void RegisterReported(const KivRegisterPosition& event) override;
};

} // namespace kivwin
