/*
 * Gives the default layer hooks and the application layer's transaction queue. The base hooks
 * accept every frame and ignore every event. An application layer puts transactions on its own
 * queue and asks its manager to start one whenever it is attached. A connection request that
 * already matches the manager's recorded state is answered at once. A layer destroyed while still
 * attached first removes itself from its manager.
 */
#include "platform/kivwin/KivLayerBase.h"

#include "platform/kivwin/KivManager.h"

namespace kivwin {

// Returning true means the manager passes every frame it hears to HandleDecodedReceivePacket;
// overriding layers use this to filter.
bool KivLayerBase::DecodeHeader(const wire::Frame&)
{
    return true;
}
void KivLayerBase::HandleDecodedTransmitComplete(const wire::Frame&) { }
void KivLayerBase::HandleDecodedReceivePacket(const wire::Frame&) { }
void KivLayerBase::Startup() { }
void KivLayerBase::Shutdown() { }
bool KivLayerBase::IsIdle()
{
    return true;
}

KivApplicationLayer::KivApplicationLayer(KivManager* m)
    : buslog::DLogger(0, std::string())
    , KivUpperLayer(m)
{
}

// A layer the program has already removed, or whose manager has ended (which sets manager to
// null), skips the call.
KivApplicationLayer::~KivApplicationLayer()
{
    if (m_attached && manager)
        manager->RemoveApplicationLayer(this);
}

void KivApplicationLayer::Submit(KivTransaction tx)
{
    // The transaction is queued even when the layer is not attached. AddApplicationLayer calls
    // Kick, which then starts it.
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
        // Only layers that are also connection managers hear the immediate answer; any other layer
        // gets no callback for it.
        if (auto* c = dynamic_cast<KivConnectionManagerApp*>(this))
            open ? c->ConnectionAlreadyOpen(address) : c->ConnectionAlreadyClosed(address);
        return;
    }
    // The manager sets the sequence number when the transaction starts, so none is set here.
    KivTransaction tx;
    tx.kind = open ? KivTransaction::Kind::Open : KivTransaction::Kind::Close;
    tx.frame.code = open ? wire::Open : wire::Close;
    tx.frame.address = address;
    tx.timeoutMs = KivManager::kConnectTimeoutMs;
    Submit(std::move(tx));
}

bool KivApplicationLayer::IsIdle()
{
    // m_running is true from the moment the manager starts one of this layer's transactions until
    // Finish or LayerDetached clears it.
    return m_queue.empty() && !m_running;
}

void KivApplicationLayer::OutputEnded(const KivOutCtlCommand&, Outcome, const buslog::LogMessage&) { }
void KivApplicationLayer::RegisterEnded(const KivRegisterPosition&, Outcome, const buslog::LogMessage&) { }
void KivApplicationLayer::RegisterReported(const KivRegisterPosition&) { }
void KivApplicationLayer::InventoryReported(KivInvManEvent&) { }

} // namespace kivwin
