#pragma once
// KivManager: the bus stack of one serial port. Programs share it per port: GetOrCreateManager hands
// out shared owners of the port's manager, and the last owner to let go closes the port and ends it.
// Programs add application layers to it. It runs one transaction at a time on the line, taking the
// layers' queues in turn, repeats a command whose reply does not come within the reply window (same
// sequence number, so the node does not act twice) until the command's own time-out, and delivers
// every callback on the thread that owns it (the GUI thread).
//
// Rules kept:
// - every command ends exactly once: Completed, Failed (with a reason), TimedOut, or for a register
//   write to every node Immediate; the stack owns it until that callback has returned, then deletes it;
// - a command that fails because the port would not take its frame carries the reason id
//   kReasonPortFailed, so a program can tell a dead port from a node that refused;
// - a layer removed with commands queued or running loses them without a callback (they are deleted);
//   a reply for such a command is ignored;
// - callbacks may run nested event loops, and may even let go of the last owner: the manager's state is
//   settled before each callback.
// A try whose answer arrived but could not be read is sent again like one that got no answer; the
// terminal callbacks can ask how many tries ended so (UnreadableAnswers), so that a time-out on a noisy
// line is not told as a node that never answered.

#include "platform/buslog/DLogger.h"
#include "platform/kivwin/KivApplicationLayers.h"
#include "platform/kivwin/KivTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace kivwin {

// The id of a failure reason when the port, not the node, failed the command.
constexpr unsigned kReasonPortFailed = 1;

class KivManager {
public:
    // How long a node may take to answer one try, beyond the line time of the frame and its reply,
    // before the command is sent again.
    static constexpr std::int64_t kReplyWindowMs = 250;
    // Open and close of a connection end after this long without an answer.
    static constexpr std::uint32_t kConnectTimeoutMs = 3000;
    // How often the GUI-thread timer looks at time-outs.
    static constexpr int kTickMs = 10;

    // How long one try of a frame of that many bytes waits for its reply.
    static std::int64_t TryWindowMs(std::size_t frameBytes);

    // The port's manager, built and its port opened on first use; the manager lives as long as one of
    // the owners handed out. Throws a LogMessage when the port cannot be opened.
    static std::shared_ptr<KivManager> GetOrCreateManager(buslog::DLogger* parent, int comPort);
    // How many owners the port's manager has (0: none is running).
    static long ReferenceCount(int comPort);

    using TransportFactory = std::function<std::unique_ptr<KivTransport>(int comPort, std::string& error)>;
    // Replaces how ports are opened (tests); an empty factory restores the serial port.
    static void SetTransportFactory(TransportFactory factory);
    // Maps a port number to its device; without one the machine's port mapping answers.
    using PortResolver = std::function<std::string(int comPort)>;
    static void SetPortResolver(PortResolver resolver);
    // Replaces the millisecond clock (tests); empty restores the monotonic clock.
    static void SetClock(std::function<std::int64_t()> clock);

    // False for a null layer, a layer of another manager or one already added.
    bool AddApplicationLayer(KivApplicationLayer* layer);
    // Tolerates null and layers never added.
    void RemoveApplicationLayer(KivApplicationLayer* layer);

    // Looks at time-outs and starts the next transaction; the manager's timer calls it while a
    // transaction runs (an idle bus costs no wake-ups).
    void Tick();
    // True while the manager's timer runs.
    bool Ticking() const;
    bool IsConnectionOpen(std::uint32_t address) const;
    int ComPort() const { return m_comPort; }
    std::size_t BadFrames() const { return m_decoder.badFrames; }
    // Received bytes that made no valid frame: those skipped and those still waiting to be.
    std::size_t UnreadableBytes() const { return m_decoder.discardedBytes + m_decoder.Buffered(); }
    // During the terminal callback of a transaction: how many of its tries got an answer that arrived
    // but could not be read (bytes that made no valid frame: noise on the line, or a wrong speed).
    int UnreadableAnswers() const { return m_unreadable; }

    ~KivManager();
    KivManager(const KivManager&) = delete;
    KivManager& operator=(const KivManager&) = delete;

private:
    friend class KivApplicationLayer;
    KivManager(int comPort, std::unique_ptr<KivTransport> transport);

    struct Running {
        KivTransaction tx;
        KivApplicationLayer* layer = nullptr; // whose transaction it is
        std::int64_t deadline = 0;
        std::int64_t retryAt = 0;
        std::vector<std::uint8_t> bytes;
        std::size_t junkAtTry = 0; // UnreadableBytes() when the current try went out
        int unreadable = 0; // tries whose answer could not be read
    };

    void Kick();
    void StartNext();
    // The timer runs exactly while a transaction does.
    void UpdateTimer();
    void Receive(const std::uint8_t* data, std::size_t size);
    void HandleFrame(const wire::Frame& frame);
    void Finish(KivApplicationLayer::Outcome outcome, const wire::Frame* reply, const std::string& reason);
    void ConnectionEvent(
        KivTransaction::Kind kind, std::uint32_t address, KivApplicationLayer* origin, bool ok);
    void LayerDetached(KivApplicationLayer* layer);
    // The current try has ended without its reply: count it when unreadable bytes came meanwhile.
    void EndTry();
    std::vector<KivApplicationLayer*> Layers() const { return m_layers; }
    bool Attached(KivApplicationLayer* layer) const;
    std::uint8_t NextSeq();
    static std::int64_t Now();

    int m_comPort;
    std::unique_ptr<KivTransport> m_transport;
    std::unique_ptr<QTimer> m_timer;
    std::vector<KivApplicationLayer*> m_layers;
    std::size_t m_turn = 0;
    std::optional<Running> m_running;
    std::map<std::uint32_t, bool> m_connections;
    wire::Decoder m_decoder;
    std::uint8_t m_seq = 0;
    int m_unreadable = 0;
    buslog::DLogger* m_parent = nullptr;
    std::shared_ptr<bool> m_alive;
};

} // namespace kivwin
