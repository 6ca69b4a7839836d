/*
 * Runs one serial port's bus. A registry keyed by port hands out shared managers. StartNext takes
 * the layers' queues in turn and writes one frame. Tick resends the frame or ends it with a
 * time-out. Receive decodes incoming bytes into HandleFrame, which passes unsolicited reports to
 * every layer and matches replies to the running transaction. Finish settles the state, delivers
 * the terminal callback and starts the next transaction. Each method that calls into layers keeps
 * a copy of m_alive and checks it afterwards, because a callback may destroy the manager.
 */
#include "platform/kivwin/KivManager.h"

#include "platform/kivwin/KivPayloads.h"
#include "platform/kivwin/KivSerialTransport_p.h"
#include "platform/serial/PortMapping.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace kivwin {

namespace {

// Managers are held by weak_ptr, so the registry never keeps one alive. The factory, resolver and
// clock apply to every manager.
struct Registry {
    std::map<int, std::weak_ptr<KivManager>> managers;
    KivManager::TransportFactory factory;
    KivManager::PortResolver resolver;
    std::function<std::int64_t()> clock;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::string hex8(std::uint32_t v)
{
    // Always writes eight hex digits plus the terminator. For example, 0x1A2B becomes "00001a2b".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

std::string nakText(const std::vector<std::uint8_t>& payload)
{
    // A short payload gives a fixed text instead of being read past its end.
    if (payload.size() < wire::NakPayload::kSize)
        return "no reason given";
    const wire::NakReason reason = wire::NakPayload::Read(payload.data()).reason;
    switch (reason) {
    case wire::NakReason::UnknownCommand:
        return "unknown command";
    case wire::NakReason::BadPosition:
        return "no such position";
    case wire::NakReason::BadPayload:
        return "malformed command";
    case wire::NakReason::Jammed:
        return "mechanism jammed";
    }
    // Codes outside the switch keep their number, for example "reason 9".
    return "reason " + std::to_string(static_cast<unsigned>(reason));
}

bool isReply(std::uint8_t code)
{
    // Only these codes can end the running transaction. HandleFrame ignores any other frame that
    // has a non-zero sequence number.
    return code == wire::Ack || code == wire::Nak || code == wire::RegValue;
}

} // namespace

// ---- the per-port registry ----

std::shared_ptr<KivManager> KivManager::GetOrCreateManager(buslog::DLogger* parent, int comPort)
{
    Registry& reg = registry();
    if (auto it = reg.managers.find(comPort); it != reg.managers.end())
        if (std::shared_ptr<KivManager> running = it->second.lock())
            return running;
    std::string error;
    std::unique_ptr<KivTransport> transport;
    // A set factory replaces the whole lookup, so neither the resolver nor the port mapping is
    // consulted.
    if (reg.factory) {
        transport = reg.factory(comPort, error);
    } else {
        const std::string device
            = reg.resolver ? reg.resolver(comPort) : serial::DevicePathForPort(comPort).toStdString();
        if (device.empty()) {
            error = "no device for the port";
        } else {
            auto serial = std::make_unique<KivSerialTransport>();
            if (serial->Open(device, error))
                transport = std::move(serial);
            else
                error = device + ": " + error;
        }
    }
    // Nothing is registered on failure, so the next call tries to open the port again.
    if (!transport)
        throw buslog::LogMessage(
            parent, "error", "Could not open COM" + std::to_string(comPort) + " (" + error + ").");
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<KivManager> manager(new KivManager(comPort, std::move(transport)));
    manager->m_parent = parent;
    reg.managers[comPort] = manager;
    return manager;
}

long KivManager::ReferenceCount(int comPort)
{
    auto it = registry().managers.find(comPort);
    // A weak_ptr's use_count is the number of live shared owners, so an expired entry that is
    // still in the map also gives 0.
    return it == registry().managers.end() ? 0 : it->second.use_count();
}

void KivManager::SetTransportFactory(TransportFactory factory)
{
    registry().factory = std::move(factory);
}
void KivManager::SetPortResolver(PortResolver resolver)
{
    registry().resolver = std::move(resolver);
}
void KivManager::SetClock(std::function<std::int64_t()> clock)
{
    registry().clock = std::move(clock);
}

std::int64_t KivManager::TryWindowMs(std::size_t frameBytes)
{
    // The frame must be on the line and a reply (at most kMaxReplyBytes) back before it is worth
    // sending again.
    constexpr std::size_t kMaxReplyBytes = wire::kHeaderSize + wire::kMaxReplyPayload + wire::kCheckSize;
    // The integer division truncates. For example, 12,700 µs of line time gives 12 ms, plus 250
    // ms, for a window of 262 ms.
    return wire::WireMicros(frameBytes + kMaxReplyBytes) / 1000 + kReplyWindowMs;
}

std::int64_t KivManager::Now()
{
    if (registry().clock)
        return registry().clock();
    using namespace std::chrono;
    // A steady clock keeps deadlines fixed when the wall clock is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- one manager ----

KivManager::KivManager(int comPort, std::unique_ptr<KivTransport> transport)
    : m_comPort(comPort)
    , m_transport(std::move(transport))
    , m_alive(std::make_shared<bool>(true))
{
    m_transport->SetReceiver([this](const std::uint8_t* data, std::size_t size) { Receive(data, size); });
    // Without a Qt application there is no timer. Tick must then be called by hand, and Ticking
    // stays false.
    if (QCoreApplication::instance()) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kTickMs);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Tick(); });
    }
}

bool KivManager::Ticking() const
{
    return m_timer && m_timer->isActive();
}

void KivManager::UpdateTimer()
{
    if (!m_timer)
        return;
    if (m_running && !m_timer->isActive())
        m_timer->start();
    else if (!m_running && m_timer->isActive())
        m_timer->stop();
}

KivManager::~KivManager()
{
    *m_alive = false;
    Registry& reg = registry();
    // Only an expired entry is erased, so an entry that already points to a newer manager for the
    // port is kept.
    if (auto it = reg.managers.find(m_comPort); it != reg.managers.end() && it->second.expired())
        reg.managers.erase(it);
    // The layers are not destroyed. Each one loses its queue without callbacks and gets a null
    // manager, so its destructor and ConnectionRequest do not reach back.
    for (KivApplicationLayer* layer : m_layers) {
        LayerDetached(layer);
        layer->manager = nullptr; // the layer outlives us: it must not reach back
    }
    m_layers.clear();
    if (m_timer) {
        // The timer may be the one whose signal is running right now.
        m_timer->stop();
        // release() stops the unique_ptr from deleting the timer. deleteLater then frees it from
        // the event loop, after any running timeout handler has returned.
        m_timer.release()->deleteLater();
    }
    // The receiver lambda captures this, so it is cleared before the transport goes.
    m_transport->SetReceiver({});
    m_transport.reset();
}

bool KivManager::Attached(KivApplicationLayer* layer) const
{
    for (auto* l : m_layers)
        if (l == layer)
            return true;
    return false;
}

bool KivManager::AddApplicationLayer(KivApplicationLayer* layer)
{
    // A layer built with a null manager or with this one is accepted. A layer built with any other
    // manager is refused.
    if (!layer || layer->m_attached || (layer->manager && layer->manager != this))
        return false;
    layer->manager = this;
    layer->m_attached = true;
    m_layers.push_back(layer);
    // Kick runs after Startup, so transactions the layer queued before it was added start now.
    layer->Startup();
    Kick();
    return true;
}

void KivManager::RemoveApplicationLayer(KivApplicationLayer* layer)
{
    if (!layer || !Attached(layer))
        return;
    // The layer leaves m_layers before LayerDetached runs, so StartNext can no longer pick it.
    std::erase(m_layers, layer);
    LayerDetached(layer);
    layer->Shutdown();
    // If the removed layer's transaction was running, the line is now free for the next layer.
    Kick();
}

void KivManager::LayerDetached(KivApplicationLayer* layer)
{
    // What the layer still has is deleted without a callback.
    layer->m_queue.clear();
    if (m_running && m_running->layer == layer)
        m_running.reset(); // a late reply no longer matches anything
    layer->m_running = false;
    layer->m_attached = false;
}

std::uint8_t KivManager::NextSeq()
{
    // The sequence wraps from 255 to 1 and skips 0, because HandleFrame treats seq 0 as an
    // unsolicited report. For example, 254 → 255 → 1.
    m_seq = static_cast<std::uint8_t>(m_seq == 255 ? 1 : m_seq + 1);
    return m_seq;
}

void KivManager::Kick()
{
    // The copy keeps the flag readable even if a callback inside StartNext destroys the manager.
    auto alive = m_alive;
    StartNext();
    if (*alive)
        UpdateTimer();
}

void KivManager::StartNext()
{
    while (!m_running && !m_layers.empty()) {
        KivApplicationLayer* next = nullptr;
        for (std::size_t i = 0; i < m_layers.size(); ++i) {
            // Example with three layers and m_turn 1: if layer 1 is empty and layer 2 has work,
            // then i is 1, layer 2 runs and m_turn becomes (1+1+1)%3 = 0, so layer 0 is asked
            // first next time.
            KivApplicationLayer* l = m_layers[(m_turn + i) % m_layers.size()];
            if (!l->m_queue.empty()) {
                next = l;
                m_turn = (m_turn + i + 1) % m_layers.size();
                break;
            }
        }
        if (!next)
            return;
        Running r;
        r.tx = std::move(next->m_queue.front());
        next->m_queue.pop_front();
        r.layer = next;
        // Each transaction gets a new sequence number. Resends reuse bytes, so every try carries
        // the same one.
        r.tx.frame.seq = NextSeq();
        const std::int64_t now = Now();
        // A timeoutMs of 0 makes the deadline now, so the first Tick ends the transaction as
        // TimedOut.
        r.deadline = now + r.tx.timeoutMs;
        r.bytes = wire::Encode(r.tx.frame);
        r.retryAt = now + TryWindowMs(r.bytes.size());
        // This snapshot lets EndTry tell whether unreadable bytes arrived during this try.
        r.junkAtTry = UnreadableBytes();
        next->m_running = true;
        // The state is settled before the write and the hook. The hook may remove the layer, and
        // LayerDetached then clears m_running.
        m_running = std::move(r);
        const bool written = m_transport->Write(m_running->bytes.data(), m_running->bytes.size());
        next->HandleDecodedTransmitComplete(m_running->tx.frame);
        if (!m_running)
            continue; // the hook removed the layer
        if (!written) {
            // This call passes no reply frame, so Finish marks the reason with kReasonPortFailed.
            Finish(KivApplicationLayer::Outcome::Failed, nullptr, "The port did not take the frame.");
            return;
        }
        if (m_running->tx.frame.address == 0) {
            // Nobody answers a frame for every node: it is done once it is on the line.
            const bool reg = m_running->tx.kind == KivTransaction::Kind::Register;
            // A register transaction sent to every node ends as Immediate; any other such frame
            // ends as Completed.
            Finish(reg ? KivApplicationLayer::Outcome::Immediate : KivApplicationLayer::Outcome::Completed,
                nullptr, {});
            return;
        }
    }
}

void KivManager::EndTry()
{
    const std::size_t junk = UnreadableBytes();
    // For example, junkAtTry is 10. If the count is now 14, the try counts as unreadable; if it is
    // still 10, it does not.
    if (junk > m_running->junkAtTry)
        ++m_running->unreadable;
    m_running->junkAtTry = junk;
}

void KivManager::Tick()
{
    auto alive = m_alive;
    if (m_running) {
        const std::int64_t now = Now();
        // The deadline is checked before the resend, so no try goes out once the command's time
        // has run out.
        if (now >= m_running->deadline) {
            EndTry();
            Finish(KivApplicationLayer::Outcome::TimedOut, nullptr, {});
            return;
        }
        if (now >= m_running->retryAt) {
            EndTry();
            // The resend uses the stored bytes unchanged, so the node sees the same sequence
            // number.
            m_running->retryAt = now + TryWindowMs(m_running->bytes.size());
            if (!m_transport->Write(m_running->bytes.data(), m_running->bytes.size())) {
                // The port went away under the command: waiting out its time-out would tell nothing more.
                Finish(KivApplicationLayer::Outcome::Failed, nullptr, "The port did not take the frame.");
                return;
            }
        }
    }
    // Kick starts the next transaction if none is running and stops the timer when the bus is
    // idle.
    if (*alive)
        Kick();
}

void KivManager::Receive(const std::uint8_t* data, std::size_t size)
{
    auto alive = m_alive;
    m_decoder.Feed(data, size);
    wire::Frame frame;
    wire::Ping ping;
    // Each frame leaves the decoder before it is handled, so a callback's nested event loop may
    // receive and handle the following ones.
    while (*alive && m_decoder.Next(frame, ping) == wire::Decoder::Kind::Bus)
        HandleFrame(frame);
}

void KivManager::HandleFrame(const wire::Frame& frame)
{
    auto alive = m_alive;
    // Layers() returns a copy, so callbacks may add or remove layers. Attached is checked again so
    // that removed layers are skipped.
    for (KivApplicationLayer* l : Layers()) {
        if (!*alive)
            return;
        if (Attached(l) && l->DecodeHeader(frame))
            l->HandleDecodedReceivePacket(frame);
    }
    if (!*alive)
        return;

    // Frames with seq 0 come from the nodes unprompted and are never matched to the running
    // transaction.
    if (frame.seq == 0) {
        switch (frame.code) {
        case wire::Announce:
            for (KivApplicationLayer* l : Layers())
                if (auto* c = dynamic_cast<KivConnectionManagerApp*>(l); c && Attached(l) && *alive)
                    c->NewAddressFound(frame.address);
            break;
        case wire::RegReport:
            // A report with a payload shorter than kSize is dropped without a callback.
            if (frame.payload.size() >= wire::RegisterPayload::kSize) {
                const auto reg = wire::RegisterPayload::Read(frame.payload.data(), true);
                // One event is built and the same object is passed to every attached layer.
                KivRegisterPosition event(frame.address, reg.position, reg.kind & wire::RegGeneral,
                    reg.kind & wire::RegStatic, false, reg.value, 0);
                for (KivApplicationLayer* l : Layers())
                    if (*alive && Attached(l))
                        l->RegisterReported(event);
            }
            break;
        case wire::InvReport:
            if (frame.payload.size() >= wire::InventoryPayload::kSize) {
                const auto inv = wire::InventoryPayload::Read(frame.payload.data());
                KivInvManEvent event;
                event.address = frame.address;
                event.position = inv.position;
                event.deltaQuantity = inv.delta;
                for (KivApplicationLayer* l : Layers())
                    if (*alive && Attached(l))
                        l->InventoryReported(event);
            }
            break;
        default:
            break;
        }
        return;
    }

    // A frame completes the transaction only when its code is a reply code and both its sequence
    // number and its address match.
    if (!m_running || !isReply(frame.code) || frame.seq != m_running->tx.frame.seq
        || frame.address != m_running->tx.frame.address)
        return; // a late answer to an earlier try, or to a command that is gone
    if (frame.code == wire::Nak) {
        Finish(KivApplicationLayer::Outcome::Failed, &frame,
            "Node " + hex8(frame.address) + " refused the command: " + nakText(frame.payload) + ".");
        return;
    }
    // The value read back is stored in the command before completion, so RegisterEnded can see it.
    if (frame.code == wire::RegValue && m_running->tx.kind == KivTransaction::Kind::Register
        && frame.payload.size() >= wire::RegisterPayload::kSize && m_running->tx.reg)
        m_running->tx.reg->value = wire::RegisterPayload::Read(frame.payload.data(), true).value;
    Finish(KivApplicationLayer::Outcome::Completed, &frame, {});
}

void KivManager::Finish(
    KivApplicationLayer::Outcome outcome, const wire::Frame* reply, const std::string& reasonText)
{
    auto alive = m_alive;
    // The transaction is moved out and m_running cleared before any callback runs. A callback can
    // then submit and kick, and a nested reply no longer matches.
    Running r = std::move(*m_running);
    m_running.reset();
    KivApplicationLayer* layer = r.layer;
    if (layer)
        layer->m_running = false;
    // The count is set here so that UnreadableAnswers gives this transaction's count during its
    // callbacks.
    m_unreadable = r.unreadable;
    const std::uint32_t address = r.tx.frame.address;
    // Decided before the callbacks run. For example, an output to an open node that times out
    // marks the connection closed afterwards and sends ConnectionFailed.
    const bool lostNode
        = outcome == KivApplicationLayer::Outcome::TimedOut && address != 0 && IsConnectionOpen(address);
    // A Failed outcome without a reply frame can only come from a port write. A Nak always passes
    // its frame.
    const bool portFailed = outcome == KivApplicationLayer::Outcome::Failed && !reply;
    buslog::LogMessage reason(layer ? static_cast<buslog::DLogger*>(layer) : m_parent, "error", reasonText,
        portFailed ? kReasonPortFailed : 0);

    switch (r.tx.kind) {
    case KivTransaction::Kind::Open:
    case KivTransaction::Kind::Close:
        // Open and close transactions report through the connection callbacks only, never through
        // OutputEnded or RegisterEnded.
        ConnectionEvent(r.tx.kind, address, layer, outcome == KivApplicationLayer::Outcome::Completed);
        if (r.tx.kind == KivTransaction::Kind::Open && outcome == KivApplicationLayer::Outcome::TimedOut
            && *alive)
            for (KivApplicationLayer* l : Layers())
                if (auto* c = dynamic_cast<KivConnectionManagerApp*>(l); c && *alive && Attached(l))
                    c->AddressNotFound(address);
        break;
    case KivTransaction::Kind::Output:
        if (layer && r.tx.output)
            layer->OutputEnded(*r.tx.output, outcome, reason);
        break;
    case KivTransaction::Kind::Register:
        if (layer && r.tx.reg)
            layer->RegisterEnded(*r.tx.reg, outcome, reason);
        break;
    }
    // The command's terminal callback has returned: the stack lets it go.
    r.tx = KivTransaction {};
    if (!*alive)
        return;
    // The state is checked again, because a callback may already have closed the connection.
    if (lostNode && IsConnectionOpen(address)) {
        m_connections[address] = false;
        for (KivApplicationLayer* l : Layers())
            if (auto* c = dynamic_cast<KivConnectionManagerApp*>(l); c && *alive && Attached(l))
                c->ConnectionFailed(address);
    }
    if (*alive)
        Kick();
}

void KivManager::ConnectionEvent(
    KivTransaction::Kind kind, std::uint32_t address, KivApplicationLayer* origin, bool ok)
{
    auto alive = m_alive;
    const bool open = kind == KivTransaction::Kind::Open;
    // A failed open changes no state and is reported only to the layer that asked for it.
    if (open && !ok) {
        if (auto* c = dynamic_cast<KivConnectionManagerApp*>(origin))
            c->ConnectionOpenFailed(address);
        return;
    }
    // A close counts even when the node did not answer it: the master no longer talks to it.
    m_connections[address] = open;
    for (KivApplicationLayer* l : Layers()) {
        auto* c = dynamic_cast<KivConnectionManagerApp*>(l);
        if (!c || !*alive || !Attached(l))
            continue;
        // The layer that asked hears ConnectionOpened or ConnectionClosed; every other connection
        // layer hears the ByOther form.
        if (l == origin)
            open ? c->ConnectionOpened(address) : c->ConnectionClosed(address);
        else
            open ? c->ConnectionOpenedByOther(address) : c->ConnectionClosedByOther(address);
    }
}

bool KivManager::IsConnectionOpen(std::uint32_t address) const
{
    auto it = m_connections.find(address);
    // An address that was never recorded counts as closed.
    return it != m_connections.end() && it->second;
}

} // namespace kivwin
