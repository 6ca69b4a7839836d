#include "platform/kivwin/KivLayerBase.h"

#include "platform/kivwin/KivManager.h"

#include <cstdio>

namespace kivwin {

void KivLayerBase::HandleSignal(int) { }
bool KivLayerBase::DecodeHeader(const wire::Frame&)
{
    return true;
}
void KivLayerBase::HandleDecodedTransmitComplete(const wire::Frame&) { }
void KivLayerBase::HandleDecodedReceivePacket(const wire::Frame&) { }
void KivLayerBase::HandleDecodedSignal(int) { }
void KivLayerBase::Startup() { }
void KivLayerBase::Shutdown() { }
bool KivLayerBase::IsIdle()
{
    return true;
}
void KivLayerBase::IdleExecute() { }

std::string KivLayerBase::TextDecodeHeader(const wire::Frame& frame) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "seq %u code %02x node %08x len %zu", frame.seq, frame.code, frame.address,
        frame.payload.size());
    return buf;
}

void KivLayerBase::StatusReport()
{
    EmitToStatusLog("message", fullLoggerName + (IsIdle() ? " idle" : " busy"));
}

KivApplicationLayer::KivApplicationLayer(KivManager* m)
    : buslog::DLogger(0, std::string())
    , KivUpperLayer(m)
{
}

KivApplicationLayer::~KivApplicationLayer()
{
    if (m_attached && manager)
        manager->RemoveApplicationLayer(this);
    for (KivTransaction& tx : m_queue)
        Drop(tx);
}

void KivApplicationLayer::Drop(KivTransaction& tx)
{
    delete tx.output;
    delete tx.reg;
    tx.output = nullptr;
    tx.reg = nullptr;
}

void KivApplicationLayer::Submit(KivTransaction::Kind kind, wire::Frame frame, std::uint32_t timeoutMs,
    KivOutCtlCommand* output, KivRegisterPosition* reg)
{
    KivTransaction tx;
    tx.kind = kind;
    tx.frame = std::move(frame);
    tx.timeoutMs = timeoutMs;
    tx.output = output;
    tx.reg = reg;
    m_queue.push_back(std::move(tx));
    if (m_attached && manager)
        manager->Kick();
}

void KivApplicationLayer::OpenConnection(std::uint32_t address)
{
    ConnectionRequest(true, address);
}

void KivApplicationLayer::CloseConnection(std::uint32_t address)
{
    ConnectionRequest(false, address);
}

void KivApplicationLayer::ConnectionRequest(bool open, std::uint32_t address)
{
    // A connection already in the asked state is answered at once, without a frame.
    if ((manager && manager->IsConnectionOpen(address)) == open) {
        if (auto* c = dynamic_cast<KivConnectionManagerApp*>(this))
            open ? c->ConnectionAlreadyOpen(address) : c->ConnectionAlreadyClosed(address);
        return;
    }
    wire::Frame frame;
    frame.code = open ? wire::Open : wire::Close;
    frame.address = address;
    Submit(open ? KivTransaction::Kind::Open : KivTransaction::Kind::Close, std::move(frame),
        KivManager::kConnectTimeoutMs);
}

bool KivApplicationLayer::IsIdle()
{
    return m_queue.empty() && !m_running;
}

void KivApplicationLayer::OutputEnded(KivOutCtlCommand* cmd, Outcome, const buslog::LogMessage*)
{
    delete cmd;
}
void KivApplicationLayer::RegisterEnded(KivRegisterPosition* cmd, Outcome, const buslog::LogMessage*)
{
    delete cmd;
}
void KivApplicationLayer::RegisterReported(KivRegisterPosition&) { }
void KivApplicationLayer::InventoryReported(KivInvManEvent&) { }

} // namespace kivwin
