#pragma once
// The bus stack's layer classes. KivLayerBase carries the hooks every layer has; KivUpperLayer is a
// layer above the frame level, tied to one manager; KivApplicationLayer is what a program adds to a
// manager: it opens and closes node connections and keeps its own queue of bus transactions, which
// the manager runs one at a time on the line.
//
// Every layer is a logger (virtual base DLogger) that the most-derived class builds with its id, name
// and parent; the intermediate constructors name a placeholder that C++ ignores for a virtual base.

#include "platform/buslog/DLogger.h"
#include "platform/kivwin/KivCommands.h"
#include "platform/kivwin/KivWire.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace kivwin {

class KivManager;

class KivLayerBase : public virtual buslog::DLogger {
public:
    KivLayerBase()
        : buslog::DLogger(0, std::string())
    {
    }
    ~KivLayerBase() override = default;

    // Lower hooks: the manager calls them for every frame it hears and every frame it has sent.
    virtual bool DecodeHeader(const wire::Frame& frame);
    virtual void HandleDecodedTransmitComplete(const wire::Frame& frame);
    virtual void HandleDecodedReceivePacket(const wire::Frame& frame);

    // The manager calls them as it adds and removes the layer.
    virtual void Startup();
    virtual void Shutdown();

    virtual bool IsIdle();
};

class KivUpperLayer : public KivLayerBase {
public:
    explicit KivUpperLayer(KivManager* manager)
        : buslog::DLogger(0, std::string())
        , manager(manager)
    {
    }

    KivManager* manager;
};

// One bus transaction waiting in a layer's queue or running on the line. It owns its command: the
// command lives until its terminal callback has returned, or goes without a callback when its layer is
// removed first.
struct KivTransaction {
    enum class Kind { Output, Register, Open, Close };
    Kind kind = Kind::Output;
    wire::Frame frame;
    std::uint32_t timeoutMs = 0;
    std::unique_ptr<KivOutCtlCommand> output;
    std::unique_ptr<KivRegisterPosition> reg;
};

class KivApplicationLayer : public KivUpperLayer {
public:
    explicit KivApplicationLayer(KivManager* manager);
    // Removes itself from its manager (dropping what it still has queued) when the program did not.
    ~KivApplicationLayer() override;

    // Both queue a transaction; the outcome reaches every connection layer of the manager.
    void OpenConnection(std::uint32_t address);
    void CloseConnection(std::uint32_t address);

    // True exactly when nothing of this layer is queued or running.
    bool IsIdle() override;

    std::size_t QueuedCount() const { return m_queue.size(); }

protected:
    void Submit(KivTransaction tx);

    // Terminal outcome of an output or register transaction. The stack keeps the command until the
    // call returns; reason tells why a Failed command failed.
    enum class Outcome { Completed, Failed, TimedOut, Immediate };
    virtual void OutputEnded(const KivOutCtlCommand& cmd, Outcome outcome, const buslog::LogMessage& reason);
    virtual void RegisterEnded(
        const KivRegisterPosition& cmd, Outcome outcome, const buslog::LogMessage& reason);
    // Unsolicited reports of the nodes.
    virtual void RegisterReported(const KivRegisterPosition& event);
    virtual void InventoryReported(KivInvManEvent& event);

private:
    friend class KivManager;
    void ConnectionRequest(bool open, std::uint32_t address);

    std::deque<KivTransaction> m_queue;
    bool m_running = false; // the manager runs one of ours on the line
    bool m_attached = false;
};

} // namespace kivwin
